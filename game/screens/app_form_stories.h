// The book of creature stories: one page per pet or alien whose story the player has unlocked, with
// the creature's animation, name and story, and previous and next buttons that skip locked stories.
#pragma once

#include "framework/qxf_form.h"
#include "game/world/app_object_anim_base.h"

class CAppApplication;
class CDecorationManager;

struct StoryEntry {
  u8 group;
  u8 subgroup;
  u16 nameId;
  u16 animation;
  u16 storyId;
  u32 creatureBit;
};

constexpr u16 APP_STORY_ROWS = 33;
constexpr u16 APP_STORY_NONE = 0xFFFF;
extern const StoryEntry kAppStoryEntries[APP_STORY_ROWS];

class CAppStoriesForm : public CQXFForm {
 public:
  CAppStoriesForm();
  ~CAppStoriesForm() override;

  i32 loadFromResource(u16 formId, u32 parameter) override;
  i32 onCommand(const ControlEvent& event) override;
  i32 onKey(const KeyEvent& event) override;
  i32 onMenu(const MenuEvent& event) override;
  i32 onUpdate() override;
  i32 drawBackground() override;
  i32 drawForeground() override;
  // Back closes the stories.
  i32 onBack() override;

  // Opens at the first story the player has unlocked (closes when there is none).
  void showFirst();
  void showEntryAt(u16 row);
  // The row of the pet (rows 0 to 23) or alien (24 to 32) with the bit; -1 when no row has it.
  static i32 findPetEntry(u32 bit);
  static i32 findAlienEntry(u32 bit);
  bool isEntryUnlocked(u16 row) const;
  i32 nextUnlocked() const;
  i32 prevUnlocked() const;
  void showNext();
  void showPrev();

  u16 current() const { return m_current; }

 private:
  void selectGroup();
  void showEntry();

  u8 m_group = 0;
  u8 m_subgroup = 0;
  u16 m_first = APP_STORY_NONE;
  u16 m_last = APP_STORY_NONE;
  u16 m_current = APP_STORY_NONE;
  u16 m_page = 0;
  u16 m_count = 0;
  i16 m_x = 0;
  i16 m_y = 0;
  i16 m_bubbleCountdown = 0;
  CAnimFrames m_animation;
  CDecorationManager* m_decorations = nullptr;
};
