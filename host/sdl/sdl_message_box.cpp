/*
 * Shows a modal SDL message box chosen by MB_ flags and returns the ID of the pressed button, or 0
 * when there is no answer.
 */
#include <cstdio>

#include "host/host_message_box.h"
#include "host/host_text.h"
#include "host/sdl/sdl_local.h"

int SdlMessageBox(const QXChar* text, const QXChar* caption, UINT flags) {
  // SDL's boxes do not wrap: a path-long line would run off the screen.
  constexpr size_t kBoxLineWidth = 72;
  // Both strings must stay alive until the box closes, because SDL's data holds bare pointers to
  // them.
  const std::string message = HostToUtf8(HostWrapText(text, kBoxLineWidth));
  const std::string title = HostToUtf8(caption);
  SDL_MessageBoxButtonData buttons[2];
  int count = 0;
  switch (flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      // The button ids are the ID codes themselves, so the answer needs no translation.
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDOK, "OK"};
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDCANCEL, "Cancel"};
      break;
    case MB_YESNO:
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "Yes"};
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "No"};
      break;
    default:
      // With one button, Return and Escape both mean OK; types not handled above end here too.
      buttons[count++] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDOK, "OK"};
      break;
  }
  Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
  if ((flags & MB_ICONMASK) == MB_ICONHAND) kind = SDL_MESSAGEBOX_ERROR;
  else if ((flags & MB_ICONMASK) == MB_ICONEXCLAMATION) kind = SDL_MESSAGEBOX_WARNING;
  const SDL_MessageBoxData data{kind, SdlGetDisplay().window, title.c_str(), message.c_str(), count, buttons, nullptr};
  int answer = 0;
  if (SDL_ShowMessageBox(&data, &answer) != 0) {
    // No display to show it on: the console still tells the user.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), message.c_str());
    return 0;
  }
  // SDL reports -1 when the box is closed without a button.
  return answer < 0 ? 0 : answer;
}
