#include "app/gui/line_transform.h"

#include <QByteArray>
#include <string_view>
#include <vector>

#include "app/line_list.h"
#include "app/text_model.h"

namespace velorna {

std::optional<QString> TransformLines(const QString& text, const std::string& passphrase,
                                      Direction direction) {
  const QByteArray utf8 = text.toUtf8();
  std::vector<Line> lines =
      SplitLines(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
  if (lines.empty()) return std::nullopt;

  // Every line becomes bytes before the first is transformed, so a refusal changes nothing.
  for (std::size_t index = 0; index < lines.size(); ++index) {
    lines[index].text = direction == Direction::Encode ? TextToBytes(lines[index].text, index + 1)
                                                       : TextToBytesForDecoding(lines[index].text);
  }

  LineCodec codec(passphrase, direction);
  std::string transformed;  // reused from line to line
  std::string result;
  result.reserve(static_cast<std::size_t>(utf8.size()) / 3 * 4 + lines.size());
  for (const Line& line : lines) {
    codec.Transform(line.text, transformed);
    AppendBytesAsText(transformed, result);
    result += line.lineBreak;
  }
  return QString::fromUtf8(result.data(), static_cast<qsizetype>(result.size()));
}

}  // namespace velorna
