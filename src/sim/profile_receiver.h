// The profile download of the TX100/TX400 (command DLP): takes the records
// of a download file one at a time, checks each record's form, checksum
// and place in the record sequence, and keeps the profile when the whole
// file arrived right.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolmar::sim {

class ProfileReceiver {
  public:
    // Starts a file: the count record comes first.
    void begin();
    // Takes one record, from its ":" to its line end (no CR or LF). A record
    // that is malformed, has a wrong checksum or is not the one the sequence
    // needs next is refused (false) and changes nothing, so the same place
    // may be filled by the next record.
    bool take(std::string_view record);
    // Whether the end-of-file record closed a file whose records were all taken.
    bool complete() const { return stage_ == Stage::kDone; }
    // The count record of the file taken.
    const std::string& count_record() const { return count_record_; }

  private:
    enum class Stage { kCount, kData, kEndOfFile, kDone };
    Stage stage_ = Stage::kCount;
    uint32_t data_records_ = 0;
    uint32_t counter_ = 0;  // the running address counter of the data records
    std::string count_record_;
};

// The count record of a profile of byte_count bytes: ":03000000", the four
// digits, "01" and the checksum.
std::string count_record_of(uint16_t byte_count);

}  // namespace tolmar::sim
