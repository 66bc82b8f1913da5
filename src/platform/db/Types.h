// The enums and small value types shared by the dataset layer.
#pragma once

#include <QFlags>
#include <QString>

namespace db {

// The kind of a dataset field, as the programs' datasets distinguished them.
enum class FieldType {
    Unknown,
    String,   // CHAR/VARCHAR text; size() is the width in characters
    SmallInt,
    Integer,
    BigInt,
    Numeric,  // NUMERIC/DECIMAL: an exact scaled integer with scale() decimals
    Double,   // FLOAT/DOUBLE PRECISION
    Date,
    Time,
    DateTime,
    Boolean,
    Memo,     // text blob
    Blob,     // binary blob
    Bytes,    // CHAR/VARCHAR with the OCTETS character set
};

bool isIntegerType(FieldType type);
bool isNumberType(FieldType type);   // integers, Numeric and Double
bool isTextType(FieldType type);     // String and Memo

enum class DatasetState { Inactive, Browse, Edit, Insert };

enum class LocateOption { CaseInsensitive = 0x1, PartialKey = 0x2 };
Q_DECLARE_FLAGS(LocateOptions, LocateOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(LocateOptions)

// What a field is: its name in the dataset, its kind, its width and where it comes from.
struct FieldDef {
    QString name;          // the name callers use (the select's alias)
    FieldType type = FieldType::Unknown;
    int size = 0;          // characters for text, bytes for Bytes, 0 otherwise
    int scale = 0;         // decimals of a Numeric
    bool required = false; // a value is needed to post (NOT NULL without a default)
    bool calculated = false;
    QString originTable;   // the table the column is read from; empty for expressions
    QString originColumn;  // its name in that table
};

} // namespace db
