// The material XML lists the player page reads: one file per material kind.
#include "core/publish/material_xml.h"

#include "core/text/numbers.h"

namespace kestrel {

std::string MaterialXmlFileName(MaterialKind kind) {
  return std::string(KindInfo(kind).key) + ".xml";
}

std::string MaterialXml(MaterialKind kind, const Grid& list) {
  const int count = MaterialCount(list);
  if (count <= 0) return "<data cnt=\"0\" />";
  const std::string key(KindInfo(kind).key);
  const int fileColumn = KindInfo(kind).fileColumn;
  std::string text;
  for (int row = 0; row < count; ++row) {
    text += "<data " + key + "=\"" + list.Cell(fileColumn, row) + "\"";
    if (row == 0) text += "cnt=\"" + IntToText(count) + "\"";
    text += " />\r\n";
  }
  return text;
}

}  // namespace kestrel
