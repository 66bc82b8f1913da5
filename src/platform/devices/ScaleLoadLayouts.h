// The record layouts of the scale load files, one table per make and file.
#pragma once

#include "platform/devices/Enums.h"

#include <vector>

namespace devices {

enum class LoadField {
    Zeros,        // filled with "0"
    Blanks,       // filled with blanks
    Constant,     // the field's fixed text, as the layout gives it
    Department,   // sector code
    SectorName,   // sector description
    Kind,         // sale kind, by the file's kind codes
    Code,         // item code
    Description,  // first part of the description
    Description2, // the part of the description after the first field's width
    Price,        // whole cents, or "0,00" in separated files
    Validity,     // days
    LabelModel,   // label layout number of the scale
};

struct LoadFieldSpec {
    const char *name;
    int width;
    LoadField source;
    const char *constant = "";
};

struct LoadKindCodes {
    const char *weight;
    const char *unit;
    const char *ean13;
};

struct LoadFileSpec {
    const char *fileName;
    std::vector<LoadFieldSpec> fields;
    LoadKindCodes kinds;
    char separator = 0; // 0: fixed width; else fields joined by it, unpadded
};

const std::vector<LoadFileSpec> &loadFileSpecs(LoadFileModel model);

} // namespace devices
