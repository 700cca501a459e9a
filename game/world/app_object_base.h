// The root of every object in the tank's list: what the tank needs of any object (category, remove
// flag, layer, ids) and the motion that every object shares, with the integrator that moves it one
// frame. Its virtual operations are the contract between the tank and every object class.
#pragma once

#include "framework/qxf_application.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_object.h"
#include "framework/qxf_state_stream.h"
#include "platform/qx_blob.h"

class CQXFApplication;
class CTank;

// Object categories as bits, so that one search asks for several.
enum ObjectCategory : u32 {
  OBJECT_NONE = 0,
  OBJECT_CREATURE = 1,  // fish, pets, aliens and bones
  OBJECT_COIN = 2,
  OBJECT_FOOD = 4,
  OBJECT_MISSILE = 8,
};

// The rectangle a tap or drag offers to the objects, screen pixels.
struct TapRect {
  i16 x = 0;
  i16 y = 0;
  i16 width = 0;
  i16 height = 0;
};

constexpr i16 BASE_TYPE_ID = 4097;
constexpr i8 BASE_LAYER_COUNT = 4;
constexpr i8 BASE_BACK_LAYER = 3;

// A LayoutTable entry; 0 past the table (before a layout is chosen).
inline i16 AppLayoutValue(size_t index) { return index < LayoutTable.size() ? LayoutTable[index] : 0; }

// The priority every sound of the game plays at.
constexpr i16 APP_SOUND_PRIORITY = 30;
// The volume of the sounds that must carry over the rest: an alien's arrival, a pet's boost.
constexpr i16 APP_SOUND_VOLUME_LOUD = 74;

// Every game object's sounds: semitone 0, full volume, APP_SOUND_PRIORITY unless it says otherwise.
void AppPlaySound(const CQXFApplication* application, u32 soundId, i16 pan, i16 semitones = 0,
                  i16 volume = QXF_VOLUME_FULL);

// The game's application above an object, or null.
CQXFApplication* AppFindApplication(const CQXFObject& object);
// The frame time in hundredths of a second, 1 to 20.
i32 AppFlowFrameDelta(const CQXFApplication& application);

// One class's part of a saved record, field by field in stream version 1: the first field that fails
// ends it and is reported to the application above the object (when there is one) with the source
// name and the line; the later fields are left alone.
class AppFieldRecord {
 public:
  AppFieldRecord(CQXFStateStream& stream, const CQXFObject& owner, const char* source)
      : m_stream(stream), m_owner(owner), m_source(source) {}

  template <typename T>
  AppFieldRecord& field(T& value, i32 line = __builtin_LINE()) {
    return fields(&value, 1, line);
  }
  template <typename T>
  AppFieldRecord& fields(T* values, u16 count, i32 line = __builtin_LINE()) {
    static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4);
    if (m_status != 0) return *this;
    i32 status = 0;
    if constexpr (sizeof(T) == 1) {
      status = CQXFStateStream::serialiseInt8(m_stream, reinterpret_cast<u8*>(values), count, 1);
    } else if constexpr (sizeof(T) == 2) {
      status = CQXFStateStream::serialiseInt16(m_stream, reinterpret_cast<u16*>(values), count, 1);
    } else {
      status = CQXFStateStream::serialiseInt32(m_stream, reinterpret_cast<u32*>(values), count, 1);
    }
    if (status != 0) fail(line, status);
    return *this;
  }
  // Reports a failure found by the caller (a value out of range), unless one came before.
  AppFieldRecord& fail(i32 line, i32 status);
  bool reading() const;
  i32 status() const { return m_status; }

 private:
  CQXFStateStream& m_stream;
  const CQXFObject& m_owner;
  const char* m_source;
  i32 m_status = 0;
};

inline bool AppStreamReads(const CQXFStateStream& stream) {
  return stream.mode == QXF_STREAM_READ_DB || stream.mode == QXF_STREAM_READ_MEMORY;
}

class CBase : public CQXFObject {
 public:
  explicit CBase(CQXFObject* owner);
  CBase();
  ~CBase() override;

  i32 serialise(CQXFStateStream& stream) override;

  // Draws only when the layer is the object's own, unless it draws parts with layers of their own; the
  // tank calls layers 3, 2, 1, 0 in turn.
  virtual void draw(i32 layer) = 0;
  virtual void update() = 0;
  virtual void reset();
  // 1 when the object takes the tap, 2 when it passes on; the pass number is the layer.
  virtual i32 handleTap(i32 layer, const TapRect& rect, i32 repeat);
  // A box in screen pixels.
  struct Box {
    i16 x, y, w, h;
  };
  // The box the object covers with its picture at screen x, y (or, for -1, -1, its current place)
  // joins the dirty region.
  void invalidate(i16 x, i16 y);
  // The same for the picture's box that the caller has at hand; what a kind marks beside its box or
  // instead of it is its override of this.
  virtual void invalidateBox(const Box& picture);
  // Whether the box the object covers with its picture at `picture` (its screen box, which the caller
  // has at hand) meets the dirty region.
  virtual bool isInRedrawArea(const Box& picture);
  virtual bool wantsGuppyShelter();
  virtual bool wantsShelter();
  virtual void setAnimState(i32 state) = 0;
  virtual void die(bool withSound);
  // The picture's width and height, in one look-up of its blob.
  virtual QXBlobSize getSize() = 0;
  i16 getWidth() { return getSize().width; }
  i16 getHeight() { return getSize().height; }
  virtual void getEatValue(i16& foodValue, i32& capLevel, i16& growth) = 0;

  void assignId();
  void copyMotion(const CBase& other);
  void updateMotion();
  // One step of the integrator over dt hundredths of a second.
  void integrate(i16 dt);

  CQXFApplication* application() const { return m_application; }
  CTank* tank() const { return m_tank; }
  u32 getCategory() const { return m_category; }
  bool isFlagged() const { return m_remove != 0; }
  void setRemove(u8 flag) { m_remove = flag; }
  i8 getLayer() const { return m_layer; }
  bool drawsOffItsLayer() const { return m_drawsOffItsLayer; }
  void setLayer(i8 layer) { m_layer = layer; }
  i32 getId() const { return m_id; }
  i16 getAlpha() const { return m_alpha; }
  void setAlpha(i16 alpha) { m_alpha = alpha; }
  i32 getLinkId() const { return m_linkId; }
  void setLinkId(i32 id);

  i32 getX() const { return m_x; }
  i32 getY() const { return m_y; }
  void setPosition(i32 x, i32 y) {
    m_x = x;
    m_y = y;
  }
  i32 getVx() const { return m_vx; }
  i32 getVy() const { return m_vy; }
  void setVelocity(i32 vx, i32 vy) {
    m_vx = vx;
    m_vy = vy;
  }
  i32 getTargetVx() const { return m_targetVx; }
  i32 getTargetVy() const { return m_targetVy; }
  void setTargetVelocity(i32 vx, i32 vy) {
    m_targetVx = vx;
    m_targetVy = vy;
  }
  i32 getAx() const { return m_ax; }
  i32 getAy() const { return m_ay; }
  void setAcceleration(i32 ax, i32 ay) {
    m_ax = ax;
    m_ay = ay;
  }
  // The position through the application's world-to-screen scalers, and the picture's box there.
  i16 screenX() const;
  i16 screenY() const;
  Box screenBox();
  // The picture's box at screen x, y.
  Box boxAt(i16 x, i16 y);

 protected:
  // What the object covers with its picture at `box`, as made dirty and as the redraw test asks about it:
  // the picture alone, unless it draws more around it.
  virtual Box coveredBox(Box box);

  CQXFApplication* m_application = nullptr;
  CTank* m_tank = nullptr;
  u32 m_category = OBJECT_NONE;
  u8 m_remove = 0;
  i8 m_layer = BASE_BACK_LAYER;
  // Set by the classes whose draw draws parts on layers other than the object's.
  bool m_drawsOffItsLayer = false;
  i32 m_id = 0;
  i16 m_alpha = 0;
  i32 m_linkId = -1;
  i32 m_x = 0;
  i32 m_y = 0;
  i32 m_vx = 0;
  i32 m_vy = 0;
  i32 m_targetVx = 0;
  i32 m_targetVy = 0;
  i32 m_ax = 0;
  i32 m_ay = 0;

 private:
  void resetBase();
};
