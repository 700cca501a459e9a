#include "base/qx_status.h"
#include "framework/qxf_application.h"
#include "framework/qxf_tag_factory.h"
#include "framework/qxf_utils.h"
#include "game/world/app_object_events.h"
#include "game/world/app_object_hud.h"
#include "game/world/app_object_tank.h"

namespace {

// The classes a tank's list may hold; anything else the registry makes from a stored tag is refused.
bool IsTankObjectType(i16 type) {
  return type == BASE_TYPE_ID || type == 4098 || type == 4100 || type == 4104 || type == 4107;
}

}  // namespace

i32 CTank::serialise(CQXFStateStream& stream) {
  i32 status = AppStreamReads(stream) ? readObjectList(stream) : writeObjectList(stream);
  if (status == 0) status = serialiseFields(stream);
  if (status == 0) status = serialiseParts(stream);
  if (status == 0 && AppStreamReads(stream)) applyBackground();
  return status;
}

i32 CTank::writeObjectList(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_nonread");
  i16 count = static_cast<i16>(m_objects.count);
  record.field(count, 16);
  for (PointerListNode* node = m_objects.first; node && node != m_objects.end && record.status() == 0;
       node = node->next) {
    auto* object = node->as<CBase>();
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
    if (!made) return QX_ERR_GENERAL;
    auto* object = static_cast<CBase*>(made);
    object->setParent(this);
    const i32 objectStatus = object->serialise(stream);
    if (objectStatus != 0) {
      delete object;
      record.fail(22, objectStatus);
      break;
    }
    object->setName(tag);
    if (!adopt(object)) record.fail(22, QX_ERR_NO_MEMORY);
  }
  m_hud->setParent(this);
  m_events->setParent(this);
  m_cash.setParent(this);
  m_timer.setParent(this);
  m_predictor.setParent(this);
  return record.status();
}

i32 CTank::serialiseFields(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_other");
  record.field(tankIndex, 11).field(level, 12);
  record.field(waveFlags, 14).field(waveCount, 15).field(foodPrice, 16).field(elapsedTime, 17);
  record.field(objectIdCounter, 18).field(penRepeatTimer, 19);
  record.field(foodQuality, 22).field(foodCount, 23).field(weapon, 24).field(eggPieces, 25).field(potion, 26);
  record.field(fishCount, 28).field(pelletCount, 29).field(alienCount, 30).field(alienCountOf(ALIEN_GLUTTON), 31);
  record.field(petCount, 32).field(starcatcherCount, 33).field(coinBoost, 34).field(petCountOf(PET_SLOW_COINS), 35);
  record.field(alienCountOf(ALIEN_FINAL), 36).field(petCountOf(PET_CHARM), 37).field(petCountOf(PET_GUPPY_SHELTER), 38).field(petCountOf(PET_LEADER), 39);
  record.field(missileCount, 40).field(petCountOf(PET_SEER), 41);
  record.field(alienTimer, 43).field(reservedA, 44).field(reservedB, 45);
  // The tank and level choose planes, tables and shop rows: a damaged record must not reach them.
  if (record.reading() && record.status() == 0) {
    if (tankIndex < 0 || tankIndex >= TANK_COUNT) record.fail(11, QX_ERR_RECORD);
    if (level < 0 || level >= TANK_LEVELS) record.fail(12, QX_ERR_RECORD);
    if (record.status() != 0) tankIndex = level = 0;
  }
  return record.status();
}

i32 CTank::serialiseParts(CQXFStateStream& stream) {
  AppFieldRecord record(stream, *this, "app_object_tank_serialise_other2");
  CQXFObject* const parts[] = {m_hud.get(), m_events.get(), &m_cash, &m_timer, &m_predictor};
  i32 line = 12;
  for (CQXFObject* part : parts) {
    const i32 status = part->serialise(stream);
    if (status != 0) return record.fail(line, status).status();
    ++line;
  }
  return 0;
}
