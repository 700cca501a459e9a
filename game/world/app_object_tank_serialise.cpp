/*
 * Writes the tank to a state stream and builds it again from one. The fields and the parts use one
 * routine for both directions, with the stream deciding which way the values go, while the object
 * list has a writer and a reader that must agree on their order. Status 0 means success; the first
 * failure stops the work and is handed up to the caller.
 */
#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_tag_factory.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"

namespace {

// The classes a tank's list may hold; anything else the registry makes from a stored tag is refused.
bool IsTankObjectType(i16 type) {
  // The reader casts what the registry made to CBase on the strength of this test, so a type added
  // here must derive from CBase.
  return type == BASE_TYPE_ID || type == 4098 || type == 4100 || type == 4104 || type == 4107;
}

}  // namespace

// The SavedTankRecord: the objects by tag and record, the tank's own fields, then its five parts.
i32 CTank::serialise(CQXFStateStream& stream) {
  // Each stage runs only after the one before returned 0, so the background is applied only once
  // the tank index and all the parts have been read.
  i32 status = AppStreamReads(stream) ? readObjectList(stream) : writeObjectList(stream);
  if (status == 0) status = serialiseFields(stream);
  if (status == 0) status = serialiseParts(stream);
  if (status == 0 && AppStreamReads(stream)) {
    applyBackground();
    // Nothing on the screen is of the tank read: the frame after it draws every cell.
    if (m_application && m_application->getGraphics()) m_application->getGraphics()->invalidateAll();
  }
  return status;
}

// Stores the count, then for each object a tag followed by the object's own record. readObjectList
// takes them back in the same order.
i32 CTank::writeObjectList(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_nonread");
  i16 count = static_cast<i16>(m_objects.count);
  record.field(count, 16);
  for (PointerListNode* node = m_objects.first; node && node != m_objects.end && record.status() == 0;
       node = node->next) {
    auto* object = node->as<CBase>();
    // The full tag size is written however short the name is; clearing the buffer keeps leftover
    // stack bytes out of the record.
    char tag[QXF_TAG_SIZE] = {};
    QXFStrNCopyAscii(tag, object->getName(), QXF_TAG_LENGTH);
    record.fields(tag, QXF_TAG_SIZE, 22);
    if (record.status() == 0) {
      const i32 objectStatus = object->serialise(stream);
      if (objectStatus != 0) record.fail(23, objectStatus);
    }
  }
  return record.status();
}

i32 CTank::readObjectList(CQXFStateStream& stream) {
  attach();
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_read");
  i16 count = 0;
  record.field(count, 12);
  // A negative count is refused as a damaged record. Zero is valid and leaves the loop without a
  // pass.
  if (record.status() == 0 && count < 0) record.fail(12, QX_ERR_RECORD);
  TagFactoryList* registry = m_application ? &m_application->getTagRegistry() : nullptr;
  for (i16 i = 0; i < count && record.status() == 0; ++i) {
    // One byte beyond the stored ten keeps the tag terminated whatever the record holds.
    char tag[QXF_TAG_SIZE + 1] = {};
    record.fields(tag, QXF_TAG_SIZE, 16);
    if (record.status() != 0) break;
    CQXFObject* made = registry ? registry->createFromTag(tag) : nullptr;
    if (made && !IsTankObjectType(made->getType())) {
      delete made;
      made = nullptr;
    }
    // An unknown tag ends the read: no length is stored ahead of an object's record, so the reader
    // could not step over it to the next tag.
    if (!made) return QX_ERR_GENERAL;
    auto* object = static_cast<CBase*>(made);
    object->setParent(this);
    const i32 objectStatus = object->serialise(stream);
    if (objectStatus != 0) {
      // The object is not in the list yet, so nothing else would free it.
      delete object;
      record.fail(22, objectStatus);
      break;
    }
    // The tag becomes the object's name again, because writeObjectList takes the tag from the name
    // at the next save.
    object->setName(tag);
    if (!append(object)) record.fail(22, QX_ERR_NO_MEMORY);
  }
  // The parts get their parent before serialiseParts reads them: the timer, for one, looks up its
  // application while it is being read.
  m_hud->setParent(this);
  m_events->setParent(this);
  m_cash.setParent(this);
  m_timer.setParent(this);
  m_predictor.setParent(this);
  return record.status();
}

i32 CTank::serialiseFields(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_other");
  // The order of these calls is the layout of the record, for reading and writing alike. The
  // number beside each field is its label in an error, as in the calls to fail below.
  record.field(m_tankIndex, 11).field(m_level, 12);
  record.field(m_waveFlags, 14).field(m_waveCount, 15).field(m_foodPrice, 16).field(m_elapsedTime, 17);
  record.field(m_objectIdCounter, 18).field(m_penRepeatTimer, 19);
  record.field(m_foodQuality, 22).field(m_foodCount, 23).field(m_weapon, 24).field(m_eggPieces, 25).field(m_potion, 26);
  record.field(m_fishCount, 28).field(m_pelletCount, 29).field(m_alienCount, 30).field(alienCounter(ALIEN_GLUTTON), 31);
  record.field(m_petCount, 32).field(m_starcatcherCount, 33).field(m_coinBoost, 34).field(petCounter(PET_SLOW_COINS), 35);
  record.field(alienCounter(ALIEN_FINAL), 36).field(petCounter(PET_CHARM), 37).field(petCounter(PET_GUPPY_SHELTER), 38).field(petCounter(PET_LEADER), 39);
  record.field(m_missileCount, 40).field(petCounter(PET_SEER), 41);
  record.field(m_alienTimer, 43).field(m_reservedA, 44).field(m_reservedB, 45);
  // The tank and level choose planes, tables and shop rows: a damaged record must not reach them.
  if (record.reading() && record.status() == 0) {
    if (m_tankIndex < 0 || m_tankIndex >= TANK_COUNT) record.fail(11, QX_ERR_RECORD);
    if (m_level < 0 || m_level >= TANK_LEVELS) record.fail(12, QX_ERR_RECORD);
    // Both are reset even if only one was out of range, so no later use of them as an index meets
    // the damaged value.
    if (record.status() != 0) m_tankIndex = m_level = 0;
  }
  return record.status();
}

i32 CTank::serialiseParts(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_other2");
  CQXFObject* const parts[] = {m_hud.get(), m_events.get(), &m_cash, &m_timer, &m_predictor};
  // Labels the parts for errors by position: the HUD is 12, the events 13, the cash 14, the timer
  // 15 and the predictor 16.
  i32 line = 12;
  for (CQXFObject* part : parts) {
    const i32 status = part->serialise(stream);
    if (status != 0) return record.fail(line, status).status();
    ++line;
  }
  return 0;
}
