// The root of every framework and game object: a type id, a parent link for finding shared services,
// the interface pointer that service lookups answer and a short ASCII class tag.
#pragma once

#include "base/qx_types.h"

class CQXFStateStream;

// Type ids of the framework's classes; the game's own classes use 4096 and up.
constexpr i16 QXF_TYPE_NONE = -1;
constexpr i16 QXF_TYPE_APPLICATION = 1;
constexpr i16 QXF_TYPE_GRAPHICS = 2;
constexpr i16 QXF_TYPE_METRICS = 3;
constexpr i16 QXF_TYPE_RESOURCE_MANAGER = 4;
constexpr i16 QXF_TYPE_FONT_MANAGER = 5;
constexpr i16 QXF_TYPE_UI = 6;
constexpr i16 QXF_TYPE_FORM_HANDLER = 7;
constexpr i16 QXF_TYPE_FORM = 8;
constexpr i16 QXF_TYPE_GADGET = 9;
constexpr i16 QXF_TYPE_MINIMISE = 10;
constexpr i16 QXF_TYPE_MENU_HANDLER = 11;
constexpr i16 QXF_TYPE_MENU = 12;
constexpr i16 QXF_TYPE_PREFERENCES = 13;
constexpr i16 QXF_TYPE_AUDIO_MANAGER = 14;
constexpr i16 QXF_TYPE_CONTROLS = 15;
constexpr i16 QXF_TYPE_HIGHSCORES = 16;
constexpr i16 QXF_TYPE_GADGET_HANDLER = 19;
constexpr i16 QXF_TYPE_GAME = 4096;

// Tags hold at most this many characters before their terminating zero.
constexpr size_t QXF_TAG_LENGTH = 9;

class CQXFObject {
 public:
  CQXFObject();
  explicit CQXFObject(CQXFObject* parent);
  virtual ~CQXFObject();
  CQXFObject(const CQXFObject&) = delete;
  CQXFObject& operator=(const CQXFObject&) = delete;

  virtual i32 serialise(CQXFStateStream& stream);
  virtual u32 getSaveSize();

  void setParent(CQXFObject* parent);
  void setType(i16 typeId, void* interface);
  // The parent's interface pointer, or null at the top of the chain.
  void* getApplicationOfParent() const;
  // Walks up from the parent (never this object) to the first object of the type.
  void* findAncestor(i16 typeId) const;
  void setName(const char* name);

  i16 getType() const { return m_type; }
  CQXFObject* getParent() const { return m_parent; }
  void* getInterface() const { return m_interface; }
  const char* getName() const { return m_tag; }

 private:
  i16 m_type = QXF_TYPE_NONE;
  CQXFObject* m_parent = nullptr;
  void* m_interface = nullptr;
  char m_tag[QXF_TAG_LENGTH + 1] = {};
};
