/*
 * Turns link markup into coloured labels and finds which link a click hit. SetVerticesDirty or
 * OnPopulateMesh has GetOutputText make the shown text and the vertex ranges; after the base has
 * built the mesh, BuildBoxes turns the ranges into boxes, and OnPointerClick tests the click
 * against them. GetOutputText drops the old links with their boxes, so links cannot be hit until
 * the next mesh rebuild.
 */
#include "ui/HyperlinkText.h"

#include <algorithm>

#include "platform/engine/Browser.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/RectLayout.h"

namespace AppFramework {

namespace {
// Lengths count characters (code points), as the text generator makes vertices.
int Chars(const std::string& s) { return static_cast<int>(engine::DecodeUtf8(s).size()); }

// Picks the counting in GetOutputText: on these two platforms the colour tags take no vertices,
// elsewhere each tag character counts as four.
bool MarkupMakesNoVertices() {
  const int p = engine::Engine::Current().device().platform;
  return p == engine::platform_code::IPhonePlayer || p == engine::platform_code::OSXEditor;
}
}  // namespace

// Group 1 is the address, group 2 the label. The lazy label ends at the first closing tag, so two
// links in one text stay two matches.
const std::regex& HyperlinkText::s_HrefRegex() {
  // Single-line mode: the label's "." matches line breaks as well.
  static const std::regex re("<a href=([^>\\n\\s]+)>([\\s\\S]*?)(</a>)");
  return re;
}

void HyperlinkText::SetVerticesDirty() {
  Text::SetVerticesDirty();
  m_OutputText = GetOutputText(text);
  outputSource_ = text;
}

std::string HyperlinkText::GetOutputText(const std::string& s) {
  static std::string s_TextBuilder;  // scratch shared by every link text
  s_TextBuilder.clear();
  m_HrefInfos.clear();
  const bool noMarkupVertices = MarkupMakesNoVertices();
  const int tags = Chars(kLinkColorTag) + Chars(kColorEndTag);
  // A byte offset into s, whereas the vertex indices come from character counts.
  size_t last = 0;
  int k = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), s_HrefRegex()); it != std::sregex_iterator(); ++it) {
    const std::smatch& m = *it;
    s_TextBuilder.append(s, last, static_cast<size_t>(m.position(0)) - last);
    const std::string href = m[1].str(), label = m[2].str();
    const int labelLen = Chars(label);
    HyperlinkInfo info;
    info.name = href;
    if (noMarkupVertices) {
      // The tags of the k earlier links are taken off. For "Go " before the label "here", shown is
      // 3 and the range is 12 to 27.
      const int shown = Chars(s_TextBuilder) - k * tags;
      info.startIndex = shown * 4;
      info.endIndex = (shown + labelLen - 1) * 4 + 3;
      s_TextBuilder += kLinkColorTag;
      s_TextBuilder += label;
      s_TextBuilder += kColorEndTag;
      ++k;
    } else {
      s_TextBuilder += kLinkColorTag;
      // The 15 characters of the opening tag count here: the same text gives at = 18 and the range
      // 72 to 87.
      const int at = Chars(s_TextBuilder);
      info.startIndex = at * 4;
      info.endIndex = (at + labelLen) * 4 - 1;
      s_TextBuilder += label;
      s_TextBuilder += kColorEndTag;
    }
    m_HrefInfos.push_back(std::move(info));
    last = static_cast<size_t>(m.position(0) + m.length(0));
  }
  s_TextBuilder.append(s, last, std::string::npos);
  return s_TextBuilder;
}

void HyperlinkText::OnPopulateMesh(engine::VertexHelper& vh, const engine::Rect& rect) {
  // The text may have changed after the last marking.
  if (outputSource_ != text) {
    m_OutputText = GetOutputText(text);
    outputSource_ = text;
  }
  Text::OnPopulateMesh(vh, rect);
  BuildBoxes(vh);
}

void HyperlinkText::BuildBoxes(const engine::VertexHelper& vh) {
  const int count = vh.currentVertCount();
  for (auto& info : m_HrefInfos) {
    info.boxes.clear();
    // A label whose first vertex is not in the mesh gets no box and cannot be clicked.
    if (info.startIndex < 0 || info.startIndex >= count) {
      engine::Log::Info(info.name);
      continue;
    }
    const engine::Vec3 first = vh.vertices()[static_cast<size_t>(info.startIndex)].position;
    float x0 = first.x, y0 = first.y, x1 = first.x, y1 = first.y;
    for (int i = info.startIndex; i < info.endIndex && i < count; ++i) {
      const engine::Vec3 p = vh.vertices()[static_cast<size_t>(i)].position;
      if (p.x < x0) {  // a new line began
        // With x going 50, 60, then 0, the box from 50 to 60 is closed and a new one starts at 0.
        info.boxes.push_back({x0, y0, x1 - x0, y1 - y0});
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        continue;
      }
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
    info.boxes.push_back({x0, y0, x1 - x0, y1 - y0});
  }
}

void HyperlinkText::OnPointerClick(engine::PointerEventData& e) {
  engine::Vec2 local{};
  if (!engine::RectLayout::ScreenPointToLocalPointInRectangle(gameObject(), e.position, e.pressEventCamera().get(), local))
    local = {};
  engine::Log::Info(std::to_string(m_HrefInfos.size()));
  for (const auto& info : m_HrefInfos)
    for (const auto& b : info.boxes)
      if (local.x >= b.x && local.y >= b.y && local.x < b.x + b.width && local.y < b.y + b.height) {
        // The action may change the links: work from a copy of the address.
        const std::string name = info.name;
        OnHyperlinkTextInfo(name);
        return;
      }
}

void HyperlinkText::OnHyperlinkTextInfo(const std::string& urlStr) {
  if (btnEvent.IsSet()) {
    btnEvent.Call();
    return;
  }
  std::string url = urlStr;
  // The pattern keeps quotes as part of the address, so href="page" arrives with them.
  url.erase(std::remove(url.begin(), url.end(), '"'), url.end());
  engine::Log::Info(url);
  engine::Browser::OpenURL(url);
}

}  // namespace AppFramework
