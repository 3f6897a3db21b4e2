// The material XML lists the player reads beside the scenario: one file per
// material kind, line N naming the file of material id N.
#pragma once

#include <string>

#include "core/materials/material_lists.h"

namespace kestrel {

// "bgp.xml", "cha.xml", "bgm.xml" or "se.xml".
std::string MaterialXmlFileName(MaterialKind kind);

// The text of the kind's list: one `<data KIND="FILE" />` line per material
// in list order, the first one also carrying the count (`"cnt="N" />`), every
// line ending with CR LF. A list without materials gives exactly
// `<data cnt="0" />` without a line end. Nothing is escaped.
std::string MaterialXml(MaterialKind kind, const Grid& list);

}  // namespace kestrel
