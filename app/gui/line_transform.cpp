#include "app/gui/line_transform.h"

#include <QByteArray>
#include <QList>
#include <string_view>
#include <vector>

#include "app/line_list.h"
#include "app/text_model.h"

namespace velorna {
namespace {

// A character with no byte maps to '?', outside the Base64 alphabet like the character itself.
std::string BytesForDecoding(std::string_view utf8) {
  std::string bytes;
  const QString line = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  for (const char32_t character : line.toUcs4()) {
    bytes.push_back(static_cast<char>(CharToByte(character).value_or('?')));
  }
  return bytes;
}

std::string LineBytes(std::string_view utf8, std::size_t lineNumber, Direction direction) {
  if (direction == Direction::Encode) return TextToBytes(utf8, lineNumber);
  try {
    return TextToBytes(utf8, lineNumber);
  } catch (const ETextModel&) {
    return BytesForDecoding(utf8);
  }
}

}  // namespace

std::optional<QString> TransformLines(const QString& text, const std::string& passphrase,
                                      Direction direction) {
  const QByteArray utf8 = text.toUtf8();
  std::vector<Line> lines =
      SplitLines(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  if (lines.empty()) return std::nullopt;

  // Every line becomes bytes before the first is transformed, so a refusal changes nothing.
  for (std::size_t index = 0; index < lines.size(); ++index) {
    lines[index].text = LineBytes(lines[index].text, index + 1, direction);
  }
  LineCodec codec(passphrase, direction);
  for (Line& line : lines) line.text = BytesToText(codec.Transform(line.text));

  const std::string result = JoinLines(lines);
  return QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
}

}  // namespace velorna
