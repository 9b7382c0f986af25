// A UI text that understands link markup, <a href=ADDRESS>LABEL</a>: it shows each label in the
// link colour, keeps the vertex range of each link and, at every mesh rebuild, the boxes the link
// covers (one per line). A click inside a box calls the script function when one is set, else opens
// the address in the system browser. The stored text keeps its markup.
#pragma once
#include <regex>
#include <string>
#include <vector>

#include "platform/engine/ui/Widgets.h"
#include "platform/lua/Reference.h"

namespace AppFramework {

class HyperlinkText : public engine::Text, public engine::IPointerClickHandler {
 public:
  struct HyperlinkInfo {
    int startIndex = 0;  // first vertex of the label
    int endIndex = 0;    // last vertex of the label
    std::string name;    // the address
    std::vector<engine::Rect> boxes;  // local space, one per line
  };

  std::string TypeName() const override { return "HyperlinkText"; }
  static constexpr const char* kLinkColorTag = "<color=#FFB750>";
  static constexpr const char* kColorEndTag = "</color>";
  static constexpr const char* kHrefPattern = "<a href=([^>\\n\\s]+)>(.*?)(</a>)";
  // The pattern in single-line mode (the label may span line breaks).
  static const std::regex& s_HrefRegex();

  luab::FunctionRef btnEvent;
  std::string m_OutputText;
  std::vector<HyperlinkInfo> m_HrefInfos;

  // The base marking, then the rendered text and the links from the current text.
  void SetVerticesDirty() override;
  // The rendered text of s; rebuilds m_HrefInfos (without boxes).
  std::string GetOutputText(const std::string& s);
  // A replaced function is let go at once, and the last one when the component goes: the
  // script state would otherwise keep every function it was ever given.
  void AddEventFun(luab::FunctionRef fun) { btnEvent = std::move(fun); }
  const std::string& GetHyperlinkInfo() const { return text; }
  // The link's action: the script function when set, else the address without quotes in the browser.
  void OnHyperlinkTextInfo(const std::string& urlStr);
  // A click at a screen point (press camera for the conversion); the first link whose box holds it.
  void OnPointerClick(engine::PointerEventData& e) override;
  void OnDestroy() override { btnEvent.Release(); }

 protected:
  void OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) override;
  const std::string& RenderedText() const override { return m_OutputText; }

 private:
  void BuildBoxes(const engine::VertexHelper& vh);
  std::string outputSource_;  // the text m_OutputText was made from
};

}  // namespace AppFramework
