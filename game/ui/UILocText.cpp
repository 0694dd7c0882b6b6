// UILocText: the text is set once, when the interface is built.
#include "game/ui/UILocText.h"

#include "engine/core/RectTransform.h"
#include "engine/core/Registry.h"
#include "game/utils/TextUtils.h"

namespace rw::game {

RW_REGISTER_COMPONENT(UILocText);

void UILocText::Reflect(Fields& f) {
  f("key", key);
  f("upper", upper);
  f("text", text);
  f("fit", fit);
}

void UILocText::Awake() {
  if (!text) text.Reset(GetComponent<UIText>());
  const std::string shown = upper ? TextUtils::LocUpper(key) : TextUtils::Loc(key);
  if (UIText* t = text.Get())
    t->SetText(shown);
  else if (TextMesh* mesh = GetComponent<TextMesh>())
    mesh->SetText(shown);
}

void UILocText::LateUpdate() {
  if (fitted || !fit) return;
  UIText* t = text.Get();
  const RectTransform* rect = t ? t->Owner().GetRectTransform() : nullptr;
  if (!rect || rect->worldRect.size.x <= 0.0f) return;  // not laid out yet
  fitted = true;
  // Texts with line breaks of their own are laid out as authored.
  if (t->Text().find('\n') != std::string::npos) return;
  const float room = rect->worldRect.size.x * 0.94f;
  const float width = t->PreferredSize().x;
  if (width > room) t->SetFontSize(t->FontSize() * room / width);
}

}  // namespace rw::game
