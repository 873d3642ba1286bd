// Record checks follow the download file's layout: a count record at 0000
// ending in 01, data records of 1 to 5 three-byte samples whose addresses
// follow the running counter (the first two both at 0000), the end-of-profile
// marker 800000 at the counter, and the Intel HEX end-of-file record.
#include "sim/profile_receiver.h"

#include <cstdio>
#include <optional>
#include <vector>

#include "profile/controller_format.h"
#include "profile/profile_files.h"

namespace tolmar::sim {
namespace {

constexpr int kTypeData = 0x00;
constexpr int kTypeEndOfFile = 0x01;
constexpr size_t kLargestDataLength = 5 * profile::kBytesPerSample;

struct Record {
    uint8_t length = 0;
    uint16_t address = 0;
    uint8_t type = 0;
    std::vector<uint8_t> data;
};

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The record's fields when its form, length and checksum are right.
std::optional<Record> parse(std::string_view text) {
    // The shortest record is ":" and five bytes in hexadecimal, 11 characters; an even total would
    // leave half a byte.
    if (text.size() < 11 || text[0] != ':' || (text.size() - 1) % 2 != 0) return std::nullopt;
    std::vector<uint8_t> bytes;
    for (size_t i = 1; i < text.size(); i += 2) {
        const int high = hex_value(text[i]);
        const int low = hex_value(text[i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes.push_back(uint8_t(high * 16 + low));
    }
    // The first byte counts the data only; the other five are the length itself, two address
    // bytes, the type and the checksum.
    if (bytes.size() != size_t(bytes[0]) + 5) return std::nullopt;
    if (profile::record_checksum(text.substr(0, text.size() - 2)) != bytes.back())
        return std::nullopt;
    Record record;
    record.length = bytes[0];
    record.address = uint16_t(bytes[1] << 8 | bytes[2]);
    record.type = bytes[3];
    record.data.assign(bytes.begin() + 4, bytes.end() - 1);
    return record;
}

// Joins three bytes, highest first: 80 00 00 gives 0x800000. The caller makes sure that at + 2
// lies within the data.
uint32_t word_at(const std::vector<uint8_t>& data, size_t at) {
    return uint32_t(data[at]) << 16 | uint32_t(data[at + 1]) << 8 | data[at + 2];
}

// The length is tested first, so word_at has its three bytes.
bool is_end_of_profile(const Record& record) {
    return record.length == profile::kBytesPerSample &&
           word_at(record.data, 0) == profile::kEndOfProfileWord;
}

}  // namespace

void ProfileReceiver::begin() {
    stage_ = Stage::kCount;
    data_records_ = 0;
    counter_ = 0;
    count_record_.clear();
}

// Each stage makes all its checks before it changes any member, which is why a refused record can
// simply be sent again.
bool ProfileReceiver::take(std::string_view text) {
    const std::optional<Record> parsed = parse(text);
    if (!parsed) return false;
    const Record& record = *parsed;
    switch (stage_) {
        case Stage::kCount:
            if (record.type != kTypeData || record.address != 0 || record.length != 3 ||
                record.data[2] != 0x01)
                return false;
            count_record_ = std::string(text);
            stage_ = Stage::kData;
            return true;
        case Stage::kData: {
            if (record.type != kTypeData) return false;
            // Addresses have 16 bits, so the counter is compared modulo 65536. With three records
            // of 15 bytes the expected addresses are 0000, 0000 and 000F, and the end marker then
            // belongs at 001E.
            const uint16_t expected = uint16_t(counter_);
            // The marker counts only after a data record; as the first one it falls through to the
            // sample check below and is refused there.
            if (data_records_ > 0 && is_end_of_profile(record)) {
                if (record.address != expected) return false;
                stage_ = Stage::kEndOfFile;
                return true;
            }
            if (record.length == 0 || record.length > kLargestDataLength ||
                record.length % profile::kBytesPerSample != 0 || record.address != expected)
                return false;
            // A sample sharing a set bit with the end marker is refused, so no marker can hide
            // among the samples.
            for (size_t at = 0; at < record.length; at += profile::kBytesPerSample)
                if (word_at(record.data, at) & profile::kEndOfProfileWord) return false;
            // The first data record does not move the counter.
            if (data_records_ > 0) counter_ += record.length;
            // Counted after the test above, which has to see zero for the first record.
            ++data_records_;
            return true;
        }
        case Stage::kEndOfFile:
            if (record.type != kTypeEndOfFile || record.length != 0 || record.address != 0)
                return false;
            stage_ = Stage::kDone;
            return true;
        // Once complete, nothing more is accepted until begin starts a new file.
        case Stage::kDone:
            return false;
    }
    return false;
}

// The count goes in as two data bytes, high byte first: 0x1234 gives ":03000000123401" before the
// checksum. The closing 01 is the third data byte, the one take requires of a count record.
std::string count_record_of(uint16_t byte_count) {
    char record[24];
    std::snprintf(record, sizeof record, ":03000000%04X01", unsigned(byte_count));
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02X", unsigned(profile::record_checksum(record)));
    return std::string(record) + checksum;
}

}  // namespace tolmar::sim
