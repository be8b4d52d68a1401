#pragma once
// The types of a record set's columns.

namespace ravel {

enum class FieldType { Integer, Int64, Float, Currency, Bcd, String, Boolean, Date, DateTime, Blob };

} // namespace ravel
