#pragma once
// Writes a data document (a scene, a template) as text that diffs cleanly: keys in a stable order,
// numbers rounded to a fixed number of decimals, an entry of a scene's object list on one line when it
// fits, everything else one entry to a line. Writing the document read back from that text gives the same bytes.

#include <nlohmann/json_fwd.hpp>

#include <string>

namespace engine {

struct DocumentStyle {
    /// Decimal places kept of every non-integral number (coordinates, times, colours).
    int decimals = 3;
    /// Below the root's own lists, a list or object goes on one line when it fits in this many characters.
    size_t inlineWidth = 120;
};

/// The document as text, ending in a newline. Keys go in this order: "format", "name", "template",
/// "tag", "active", "position", "rotation", "scale", "type", "enabled", then the rest alphabetically,
/// with "components", "overrides" and "children" last. A number that rounds to a whole one prints
/// without a fraction ("3", not "3.0"); -0 prints as 0.
std::string WriteDocument(const nlohmann::json& document, const DocumentStyle& style = {});

/// The number as the writer prints it (rounded to `decimals`, shortest form).
std::string FormatNumber(double value, int decimals);

}  // namespace engine
