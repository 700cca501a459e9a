/*
 * Plays the closing sequence after the adventure: two texts, a parade in which a swimmer sets free
 * the pets that were eaten, and a last text chosen by how many survived. onUpdate drives it, with
 * setPhase preparing a text phase and startParade the parade, which is left out if no pet was
 * lost. The form's parameter is the bit mask of eaten pets; the parade empties it bit by bit, so
 * the number saved is counted once beforehand. A press or the skip item calls next, which shortens
 * the current phase or returns to the title.
 */
#include "game/screens/app_form_gamecomplete.h"

#include <new>

#include "base/qx_status.h"
#include "framework/qxf_audio.h"
#include "framework/qxf_error.h"
#include "framework/qxf_font_manager.h"
#include "framework/qxf_form_handler.h"
#include "framework/qxf_graphics.h"
#include "framework/qxf_menu_list.h"
#include "framework/qxf_resource.h"
#include "framework/qxf_utils.h"
#include "game/screens/app_application.h"
#include "game/screens/app_form_flow.h"
#include "game/screens/app_form_help.h"
#include "game/screens/app_form_shoulder.h"
#include "game/screens/app_form_user.h"
#include "game/world/app_anim_table.h"
#include "game/world/app_fonts.h"
#include "game/world/app_object_base.h"
#include "game/world/app_object_decoration.h"
#include "platform/qx_system.h"
#include "app_blob_names.h"
#include "app_layout_names.h"
#include "app_text_names.h"
#include "app_menu_names.h"
#include "app_anim_names.h"
#include "app_gadget_names.h"

namespace {

constexpr i16 kTextTime = 1000;
// Alpha per unit of frame time, for texts and figures alike: a text is fully visible after 51
// units, as 51 * 5 = 255.
constexpr i16 kFade = 5;
constexpr i16 kReleaseTime = 150;
constexpr i16 kFrameTime = 9;
constexpr i16 kMusicComplete = 8;
constexpr u16 kTextFont = APP_FONT_MAIN;
constexpr u16 kSavedPets = PET_FINAL_TANK_PETS;
// The closing texts run from TEXT_COMPLETE_CONGRATULATION to TEXT_COMPLETE_FIRST.
constexpr u16 kMenuSkip = 6;
constexpr u16 kHiddenItems[] = {MENU_GAME_SETTINGS, MENU_PRESTO, MENU_PET_PANEL, MENU_FISH_PANEL, MENU_NOTHING,
                                MENU_ALIEN_PANEL, MENU_SANDBOX, MENU_SPARE_A, MENU_STORE_AND_QUIT, MENU_SPARE,
                                MENU_SPARE_B};

// The bounds are tested from the lowest up, so a test sees only the counts that earlier ones left
// over: 12 still gives the many-saved text, 13 and 14 the nearly-all text, 15 and 16 the one with
// a number in it.
u16 ClosingText(i16 saved) {
  if (saved <= 7) return TEXT_COMPLETE_FEW_SAVED;
  if (saved <= 12) return TEXT_COMPLETE_MANY_SAVED;
  if (saved <= 14) return TEXT_COMPLETE_NEARLY_ALL_SAVED;
  if (saved <= 16) return TEXT_COMPLETE_SOME_LOST;
  if (saved == kSavedPets - 1) return TEXT_COMPLETE_ONE_LOST;
  return TEXT_COMPLETE_ALL_SAVED;
}

}  // namespace

CAppGameCompleteForm::CAppGameCompleteForm() { setName("frmcomp"); }

CAppGameCompleteForm::~CAppGameCompleteForm() { delete m_decorations; }

CQXFObject* CAppGameCompleteForm::createInstance() { return new (std::nothrow) CAppGameCompleteForm(); }

// Takes the base picture of the pet's swim animation. A bit that is no pet gets the small guppy,
// so the table is not read with a row that does not exist.
u16 CAppGameCompleteForm::figureBlobForPet(u32 petBit) {
  const i16 row = AppIsPet(petBit) ? AppPetRow(petBit).swim : static_cast<i16>(ANIM_GUPPY_SMALL_SWIM);
  return static_cast<u16>(AnimDefTable[row].baseBlob);
}

i16 CAppGameCompleteForm::countSurvivingPets() const {
  i16 eaten = 0;
  // Counts the set bits as eaten. This is right only while m_petsLeft is untouched, since
  // releaseNextFigure clears bits as the parade goes on.
  for (u32 bit = 0; bit < kSavedPets; ++bit) eaten = static_cast<i16>(eaten + ((m_petsLeft >> bit) & 1));
  return static_cast<i16>(kSavedPets - eaten);
}

i32 CAppGameCompleteForm::loadFromResource(u16 formId, u32 parameter) {
  const i32 status = CQXFForm::loadFromResource(formId, parameter);
  if (status != QX_OK) return QXFReport(*this, status);
  m_application = AppApplicationOf(*this);
  if (m_application == nullptr) return QXFReport(*this, QX_ERR_MISSING_OBJECT);
  m_decorations = new (std::nothrow) CDecorationManager(this);
  if (m_decorations == nullptr) return QXFReport(*this, QX_ERR_GENERAL);
  m_decorations->clear();
  m_petsLeft = parameter;
  // Has to follow the line above and come before the parade. The closing text and the choice
  // whether to hold a parade at all rest on this number.
  m_petsSaved = countSurvivingPets();
  setPhase(m_phase);
  if (m_application->getAudio() != nullptr) m_application->getAudio()->changeMusic(kMusicComplete, false);
  return QX_OK;
}

void CAppGameCompleteForm::loadText() {
  // Leaves an empty text when there are no resources.
  m_text[0] = 0;
  if (resources() != nullptr) resources()->loadString(m_textId, m_text, APP_COMPLETE_TEXT_SIZE + 1);
  // Only this text has a place for a number, the count of lost pets: with three lost, "#a" becomes
  // 3.
  if (m_textId == TEXT_COMPLETE_SOME_LOST) {
    QXChar number[QXF_INT_TEXT_SIZE] = {};
    QXFStrReplace(m_text, APP_COMPLETE_TEXT_SIZE + 1, u"#a", QXFIntToStr(number, QXF_INT_TEXT_SIZE, kSavedPets - m_petsSaved));
  }
}

// Prepares a text phase: picks the text, measures its box, and restarts the timer with the text
// invisible. The parade is entered through startParade instead, as it has no text.
void CAppGameCompleteForm::setPhase(u8 phase) {
  m_phase = phase;
  const CAppUserForm* user = AppFindUserForm(*this);
  if (phase == COMPLETE_PHASE_CONGRATULATION) {
    // completeGame has already counted this game when the form opens, so 1 means the first
    // completion.
    m_textId = user != nullptr && user->profile().completions() == 1 ? TEXT_COMPLETE_FIRST : TEXT_COMPLETE_CONGRATULATION;
  } else if (phase == COMPLETE_PHASE_SECOND_TEXT) {
    m_textId = TEXT_COMPLETE_SECOND;
  } else if (phase == COMPLETE_PHASE_CLOSING) {
    m_textId = ClosingText(m_petsSaved);
  }
  loadText();
  if (graphics() != nullptr && fonts() != nullptr) {
    QXRect size{};
    i32 longest = 0;
    fonts()->measureWrapped(m_text, kTextFont, graphics()->screenWidth(), &size, &longest);
    // The box is x, y, width, height. It spans the screen's width and is centred vertically: a
    // text 100 high on a screen of 320 starts at 110.
    m_textBox[2] = graphics()->screenWidth();
    m_textBox[3] = size.height;
    m_textBox[1] = static_cast<i16>((graphics()->screenHeight() - size.height) / 2);
  }
  m_phaseTimer = kTextTime;
  m_textAlpha = 0;
}

i32 CAppGameCompleteForm::serialise(CQXFStateStream& stream) {
  const bool reading = AppStreamReads(stream);
  // These two only keep their places in the record: zeros are written, and what is read is
  // dropped.
  u8 reserved8 = 0;
  u32 reserved32[2] = {};
  AppFieldRecord record(stream, *this, "app_form_gamecomplete");
  // The chain writes or reads depending on the stream, so its order is the layout of the record.
  record.field(m_petsLeft).field(m_bubbleTimer).field(m_releaseTimer).field(m_phaseTimer).field(m_textAlpha);
  record.field(m_textId).field(m_petsSaved).field(m_phase).field(m_figureCount).field(m_swimmerShown);
  record.field(m_swimmerX).field(m_swimmerY).field(m_swimmerVx).field(m_swimmerVy);
  record.field(reserved8).fields(reserved32, 2).fields(m_textBox, 4);
  for (CompleteFigure& figure : m_figures) record.field(figure.blob).field(figure.x).field(figure.y).field(figure.alpha);
  // The checks below are for reading only; a written record ends here.
  if (record.status() != 0 || !reading) return record.status();
  // A figure's alpha is later cut down to 8 bits for drawing, and m_figureCount limits the loops
  // over m_figures, so both must be in range. The phase timer has no lower bound because it goes
  // on falling during the parade.
  bool figuresOk = true;
  for (const CompleteFigure& figure : m_figures) figuresOk = figuresOk && figure.alpha >= 0 && figure.alpha <= 255;
  // A record that no running sequence could have written is refused.
  if (m_phase > COMPLETE_PHASE_CLOSING || m_figureCount > APP_COMPLETE_FIGURES || m_textAlpha < 0 || m_textAlpha > 255 ||
      m_phaseTimer > kTextTime || m_textId < TEXT_COMPLETE_CONGRATULATION || m_textId > TEXT_COMPLETE_FIRST ||
      m_petsSaved < 0 || m_petsSaved > static_cast<i16>(kSavedPets) || m_swimmerShown > 1 || !figuresOk) {
    return record.fail(__LINE__, QX_ERR_RECORD).status();
  }
  // The swimmer's animations are not saved: a parade goes on swimming the way it was heading.
  if (m_phase == COMPLETE_PHASE_PARADE) {
    m_swimmer.setAnim(ANIM_LUMINA_SWIM);
    m_overlay.setAnim(ANIM_LUMINA_SWIM_GLOW);
    for (CAnimFrames* animation : {&m_swimmer, &m_overlay}) {
      animation->setFrameTime(kFrameTime);
      animation->setMirror(m_swimmerVx > 0 ? 1 : 0);
      animation->play();
    }
  }
  loadText();
  invalidate();
  return 0;
}

void CAppGameCompleteForm::startParade() {
  m_phase = COMPLETE_PHASE_PARADE;
  // The swimmer's place is kept in world units and turned into screen places for drawing and for
  // the edge tests. It starts at the right turning point and heads left.
  m_swimmerX = m_application->toWorldX(LayoutTable[LAYOUT_COMPLETE_SWIMMER_X]);
  m_swimmerY = m_application->toWorldY(LayoutTable[LAYOUT_COMPLETE_SWIMMER_Y]);
  startSwim(0);
}

// Starts straight swimming, to the right for a nonzero flag and to the left for 0. The body and
// its glow are two animations set up alike, so that they stay in step.
void CAppGameCompleteForm::startSwim(u8 flag) {
  const bool mirror = m_swimmer.isMirrored();
  m_swimmer.setAnim(ANIM_LUMINA_SWIM);
  m_overlay.setAnim(ANIM_LUMINA_SWIM_GLOW);
  for (CAnimFrames* animation : {&m_swimmer, &m_overlay}) {
    animation->setFrameTime(kFrameTime);
    animation->setMirror(mirror ? 1 : 0);
    if (flag != 0) animation->setMirror(mirror ? 0 : 1);
    animation->play();
  }
  m_swimmerVx = flag != 0 ? 800 : -800;
  m_swimmerVy = 300;
  // A full interval passes after a turn before the next pet is released.
  m_releaseTimer = kReleaseTime;
}

void CAppGameCompleteForm::startTurn(u8 flag) {
  const bool mirror = m_swimmer.isMirrored();
  m_swimmer.setAnim(ANIM_LUMINA_TURN);
  m_overlay.setAnim(ANIM_LUMINA_TURN_GLOW);
  for (CAnimFrames* animation : {&m_swimmer, &m_overlay}) {
    animation->setFrameTime(kFrameTime);
    animation->setMirror(mirror ? 1 : 0);
    if (flag != 0) animation->setMirror(mirror ? 0 : 1);
    animation->play();
  }
  // These speeds do not move the swimmer during the turn, as updateSwimmer changes its place only
  // while the swim animation runs. startSwim sets the real ones.
  m_swimmerVx = 32;
  m_swimmerVy = 32;
}

void CAppGameCompleteForm::invalidateSwimmer() {
  m_swimmer.invalidate(*m_application, m_application->toScreenX(m_swimmerX), m_application->toScreenY(m_swimmerY));
}

void CAppGameCompleteForm::updateSwimmer(i32 dt) {
  if (m_swimmerShown != 0) {
    // Marked once here at the old place and again after the step at the new one, so that no trace
    // is left behind.
    invalidateSwimmer();
    if (m_swimmer.getAnimNumber() == static_cast<u32>(ANIM_LUMINA_SWIM)) {
      // With a frame time of 3 and a speed of -800 the swimmer moves 3 * -800 / 32 = -75 world
      // units; downwards it is 3 * 300 / 140, cut to 6.
      m_swimmerX += dt * m_swimmerVx / 32;
      m_swimmerY += dt * m_swimmerVy / 140;
      // Once the last pet is out the edges no longer turn the swimmer. It swims on until it leaves
      // the screen, which ends the parade.
      if (m_petsLeft != 0) {
        if (m_swimmerX < 0) {
          // Set to exactly 0, because the end of the turn tells the two edges apart by this value
          // alone.
          m_swimmerX = 0;
          startTurn(1);
        } else if (m_application->toScreenX(m_swimmerX) >= LayoutTable[LAYOUT_COMPLETE_SWIMMER_X]) {
          m_swimmerX = m_application->toWorldX(LayoutTable[LAYOUT_COMPLETE_SWIMMER_X]);
          startTurn(0);
        } else {
          // Runs only while swimming between the edges, so no pet is released during a turn.
          m_releaseTimer = static_cast<i16>(m_releaseTimer - dt);
          if (m_releaseTimer < 1) {
            releaseNextFigure();
            m_releaseTimer = kReleaseTime;
          }
        }
      }
    } else if (m_swimmer.isFinished()) {
      // At 0 the turn was made at the left edge and the swimmer sets off to the right; anywhere
      // else it goes left.
      startSwim(m_swimmerX == 0 ? 1 : 0);
    }
    m_swimmer.update(*m_application);
    m_overlay.update(*m_application);
    invalidateSwimmer();
  }
  const i16 sx = m_application->toScreenX(m_swimmerX);
  const i16 sy = m_application->toScreenY(m_swimmerY);
  CQXFGraphics* g = graphics();
  const i16 width = g != nullptr ? g->screenWidth() : 0;
  const i16 height = g != nullptr ? g->screenHeight() : 0;
  const i16 swimmerWidth = g != nullptr ? g->blobWidth(BLOB_LUMINA_SWIM) : 0;
  // Hidden once wholly past the left edge, or once its corner is past the right or lower one.
  // onUpdate waits for this before it shows the closing text.
  if (sx > width || sx + swimmerWidth < 0 || sy > height) m_swimmerShown = 0;
}

void CAppGameCompleteForm::releaseNextFigure() {
  // Every set bit met is cleared, a bit that is no saved pet included, so that the walk always ends.
  for (u32 bit = 0; bit < 32; ++bit) {
    const u32 mask = 1u << bit;
    if ((m_petsLeft & mask) == 0) continue;
    // Pets come out from the lowest bit up: a mask of 0x5 releases bit 0 and leaves 0x4 for the
    // next interval.
    m_petsLeft &= ~mask;
    if (bit >= kSavedPets || m_figureCount >= APP_COMPLETE_FIGURES) continue;
    CompleteFigure& figure = m_figures[m_figureCount++];
    figure.blob = figureBlobForPet(mask);
    // x is fixed in screen places, while y stays in world units because updateFigures lets the
    // figure rise in those finer steps.
    figure.x = m_application->toScreenX(m_swimmerX);
    figure.y = m_swimmerY;
    // Starts at 1, not 0: an alpha of 0 means the figure is gone, and updateFigures would never
    // fade it in.
    figure.alpha = 1;
    return;
  }
}

void CAppGameCompleteForm::updateFigures(i32 dt) {
  CQXFGraphics* g = graphics();
  if (g == nullptr) return;
  for (u8 i = 0; i < m_figureCount; ++i) {
    CompleteFigure& figure = m_figures[i];
    const i16 w = g->blobWidth(figure.blob);
    const i16 h = g->blobHeight(figure.blob);
    g->invalidateRect(static_cast<i16>(figure.x + content.x), static_cast<i16>(m_application->toScreenY(figure.y) + content.y), w, h);
    // Fades in up to 255 and stays there: with a frame time of 3, alpha goes from 1 to 16. A
    // figure at 0 is left out and does not come back.
    if (figure.alpha >= 1 && figure.alpha <= 254) figure.alpha = static_cast<i16>(figure.alpha + kFade * dt > 255 ? 255 : figure.alpha + kFade * dt);
    if (figure.alpha > 1) {
      // With a frame time of 3 the figure rises 1500 / 32, cut to 46 world units. Once its lower
      // edge is above the screen it is marked as gone.
      figure.y -= dt * 500 / 32;
      if (m_application->toScreenY(figure.y) + h < 0) figure.alpha = 0;
    }
    g->invalidateRect(static_cast<i16>(figure.x + content.x), static_cast<i16>(m_application->toScreenY(figure.y) + content.y), w, h);
  }
}

// Needs both an empty mask and no figure still rising, so the last pet released is seen out as
// well.
bool CAppGameCompleteForm::isParadeDone() const {
  for (u8 i = 0; i < m_figureCount; ++i) {
    if (m_figures[i].alpha > 0) return false;
  }
  return m_petsLeft == 0;
}

i32 CAppGameCompleteForm::onUpdate() {
  if (m_application == nullptr || !isActive()) return QX_HANDLED;
  const i32 dt = AppFlowFrameDelta(*m_application);
  m_application->setIdleFrames(0);
  if (m_decorations != nullptr) {
    m_decorations->update();
    AppRiseBubbles(*m_decorations, m_bubbleTimer, dt, nullptr);
  }
  m_phaseTimer = static_cast<i16>(m_phaseTimer - dt);
  if (m_phase == COMPLETE_PHASE_PARADE) {
    updateSwimmer(dt);
    updateFigures(dt);
    // The swimmer may leave before the last figure has risen away, or after it; the closing text
    // waits for both.
    if (isParadeDone() && m_swimmerShown == 0) setPhase(COMPLETE_PHASE_CLOSING);
    return QX_HANDLED;
  }
  // The text's alpha changes from frame to frame, so its box is redrawn even though the words stay
  // the same.
  invalidateContentRect(QXRect{m_textBox[0], m_textBox[1], m_textBox[2], m_textBox[3]});
  // While the timer runs the text fades in and then stands at 255. After that it fades out at the
  // same rate, and the phase ends when alpha falls below zero.
  if (m_phaseTimer >= 1) {
    const i32 alpha = m_textAlpha + kFade * dt;
    m_textAlpha = static_cast<i16>(alpha < 0 || alpha > 255 ? 255 : alpha);
    return QX_HANDLED;
  }
  m_textAlpha = static_cast<i16>(m_textAlpha - kFade * dt);
  if (m_textAlpha >= 0) return QX_HANDLED;
  if (m_phase == COMPLETE_PHASE_CONGRATULATION) {
    setPhase(COMPLETE_PHASE_SECOND_TEXT);
  } else if (m_phase == COMPLETE_PHASE_SECOND_TEXT) {
    // With no pet lost there is nobody to release, so the closing text follows at once.
    if (m_petsSaved < static_cast<i16>(kSavedPets)) {
      startParade();
    } else {
      setPhase(COMPLETE_PHASE_CLOSING);
    }
  } else {
    next();
  }
  return QX_HANDLED;
}

i32 CAppGameCompleteForm::drawBackground() {
  CQXFGraphics* g = graphics();
  if (g == nullptr || m_application == nullptr) return QX_HANDLED;
  AppDrawBlueBackground(*this, m_decorations);
  if (m_phase == COMPLETE_PHASE_PARADE) {
    // The figures are drawn first, so a pet just released appears behind the swimmer.
    drawFigures(*g);
    placeSwimmer();
  }
  return QX_HANDLED;
}

void CAppGameCompleteForm::drawFigures(CQXFGraphics& g) {
  for (u8 i = 0; i < m_figureCount; ++i) {
    const CompleteFigure& figure = m_figures[i];
    g.drawBlob(figure.blob, static_cast<i16>(figure.x + content.x), static_cast<i16>(m_application->toScreenY(figure.y) + content.y), 0,
               static_cast<u8>(figure.alpha < 0 ? 0 : figure.alpha));
  }
}

void CAppGameCompleteForm::placeSwimmer() {
  const i16 sx = m_application->toScreenX(m_swimmerX);
  const i16 sy = m_application->toScreenY(m_swimmerY);
  m_swimmer.draw(*m_application, sx, sy);
  m_overlay.draw(*m_application, sx, sy);
}

i32 CAppGameCompleteForm::drawForeground() {
  if (m_phase == COMPLETE_PHASE_PARADE || fonts() == nullptr) return QX_HANDLED;
  drawCaption();
  return QX_HANDLED;
}

void CAppGameCompleteForm::drawCaption() {
  // Only the words are loaded again here; the box is the one that setPhase measured or that was
  // read from the record.
  loadText();
  fonts()->drawWrapped(m_text, static_cast<i16>(m_textBox[0] + content.x), static_cast<i16>(m_textBox[1] + content.y), m_textBox[2],
                       m_textBox[3], 1, kTextFont, static_cast<u8>(m_textAlpha));
}

// Does what the current phase allows: the parade is cut short, the closing text leads to the
// title, and the two opening texts merely start to fade out. onUpdate also calls it when the
// closing text has faded.
void CAppGameCompleteForm::next() {
  switch (m_phase) {
    case COMPLETE_PHASE_PARADE:
      // Figures and swimmer can be anywhere on the screen, while the text phases redraw only their
      // own box.
      if (graphics() != nullptr) graphics()->invalidateAll();
      setPhase(COMPLETE_PHASE_CLOSING);
      break;
    case COMPLETE_PHASE_CLOSING:
      if (m_application != nullptr) m_application->returnToTitle();
      break;
    default:
      // Ends the standing time. onUpdate then fades the text out from the alpha it has reached and
      // moves on to the next phase.
      m_phaseTimer = 0;
      break;
  }
}

i32 CAppGameCompleteForm::onCommand(const ControlEvent& event) {
  if (event.gadgetId != APP_GADGET_COMPLETE_DONE) return QX_NOT_HANDLED;
  next();
  return QX_HANDLED;
}

i32 CAppGameCompleteForm::onMenu(const MenuEvent& event) {
  if (event.code == QXF_MENU_SHOWN) {
    for (u16 item : kHiddenItems) setMenuItemFlags(item, QXF_ITEM_HIDDEN);
  } else if (event.menuId == kMenuSkip) {
    next();
    return QX_HANDLED;
  }
  return m_application != nullptr ? m_application->onMenuCommand(event) : QX_NOT_HANDLED;
}

i32 CAppGameCompleteForm::onKey(const KeyEvent& event) { return AppEnterAsLeftSoftKey(*this, event); }

i32 CAppGameCompleteForm::onBack() { return AppPressButton(*this, 1); }
