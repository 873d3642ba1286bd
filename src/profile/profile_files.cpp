// Reading and writing the ".BIN" profile file and writing the ".DLD"
// download file. Both are built whole in memory and written in one go, so a
// refused profile leaves no file behind; the platform writes them beside the
// old file and swaps them in only when complete, so a failed write leaves
// the old file whole.
#include "profile/profile_files.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/files.h"
#include "profile/controller_format.h"
#include "profile/samples.h"

namespace tolmar::profile {
namespace {

// The parameters in the order the file stores them, from offset 0.
constexpr float ProfileParameters::*kParameterFields[] = {
    &ProfileParameters::start_time,       &ProfileParameters::total_time,
    &ProfileParameters::min_velocity,     &ProfileParameters::max_velocity,
    &ProfileParameters::max_acceleration, &ProfileParameters::max_deceleration,
};
// The six parameters of 4 bytes each fill offsets 0 to 23, so the points start at 24. The
// assertion below ties the layout to the file size: 24 + 500 * 8 = 4024, plus 2 bytes of count, is
// 4026.
constexpr size_t kPointsOffset = 24;
constexpr size_t kPointSize = 8;
constexpr size_t kCountOffset = kPointsOffset + kMaxPoints * kPointSize;
static_assert(kCountOffset + 2 == kProfileFileSize);

constexpr size_t kSamplesPerRecord = 5;
constexpr size_t kCountDigitsStart = 9;  // after ":03000000"
constexpr size_t kCountDigits = 4;

using Image = std::vector<uint8_t>;

// Shifting the value, rather than copying its memory, puts the lowest byte first on any host. The
// offset is not checked, so the caller must keep offset + bytes within the image.
void put_bytes(Image& image, size_t offset, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        image[offset + i] = uint8_t(value >> (8 * i));
}

// Each byte is widened to 32 unsigned bits before the shift, so a high byte of 0x80 or more does
// not overflow a signed int.
uint32_t get_bytes(const Image& image, size_t offset, int bytes) {
    uint32_t value = 0;
    for (int i = 0; i < bytes; ++i)
        value |= uint32_t(image[offset + i]) << (8 * i);
    return value;
}

// The float's bit pattern is stored unchanged, so a saved value loads back exactly; 1.0f is
// 0x3F800000 and goes out as 00 00 80 3F.
void put_float(Image& image, size_t offset, float value) {
    put_bytes(image, offset, std::bit_cast<uint32_t>(value), 4);
}

// Any four bytes make a float here, infinities and NaN included, which is why read_profile_image
// tests each value it takes.
float get_float(const Image& image, size_t offset) {
    return std::bit_cast<float>(get_bytes(image, offset, 4));
}

Image profile_image(const ProfileParameters& parameters, const PointList& points) {
    // Starting from zeros gives the unused point slots and any padding a fixed content, so equal
    // profiles give equal files.
    Image image(kProfileFileSize, 0);
    size_t offset = 0;
    for (auto field : kParameterFields) {
        put_float(image, offset, parameters.*field);
        offset += 4;
    }
    // points_in_use clamps the count to 0 to 500, and the stored count is the size of this span,
    // so the count written matches the slots filled even if the list's own count is out of range.
    const std::span<const ProfilePoint> in_use = points_in_use(points);
    for (size_t i = 0; i < in_use.size(); ++i) {
        put_float(image, kPointsOffset + i * kPointSize, in_use[i].x);
        put_float(image, kPointsOffset + i * kPointSize + 4, in_use[i].y);
    }
    put_bytes(image, kCountOffset, uint16_t(in_use.size()), 2);
    return image;
}

// Fills parameters and points from a 4026-byte image; false when the image
// holds no profile the mappings can work with, with the number (from 1) of
// a point that lies outside any screen in off_screen (0 for another fault).
bool read_profile_image(const Image& image, ProfileParameters& parameters, PointList& points,
                        int& off_screen) {
    off_screen = 0;
    // The two bytes are read as a signed number, so FF FF becomes -1 and is refused. The range
    // test must come before the point loop, which uses the count to index the fixed table.
    const auto count = int16_t(get_bytes(image, kCountOffset, 2));
    if (count < 0 || count > kMaxPoints) return false;
    size_t offset = 0;
    for (auto field : kParameterFields) {
        parameters.*field = get_float(image, offset);
        if (!std::isfinite(parameters.*field)) return false;
        offset += 4;
    }
    // Both tests are strict: equal minimum and maximum velocities are refused too, since zero_row
    // would have no range to divide by.
    if (!(parameters.total_time > 0.0f) || !(parameters.max_velocity > parameters.min_velocity))
        return false;
    // From here the outputs are changed although a later point may still be refused, so a caller
    // that must keep its old profile has to pass temporaries, as load_profile_image does.
    points.count = count;
    for (int i = 0; i < count; ++i) {
        ProfilePoint& point = points.points[i];
        point.x = get_float(image, kPointsOffset + i * kPointSize);
        point.y = get_float(image, kPointsOffset + i * kPointSize + 4);
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) return false;
        // Points are screen pixels: one beyond any screen's side would make
        // the graph walk a line of billions of pixels.
        if (std::fabs(point.x) > kLargestScreenCoordinate ||
            std::fabs(point.y) > kLargestScreenCoordinate) {
            off_screen = i + 1;
            return false;
        }
    }
    return true;
}

// The name becomes the message title. The reason stays empty for the caller to fill in when the
// system gave one.
ProfileLoad refused(const std::string& name, const char* text) {
    return {LoadOutcome::Refused, 0, name, text, {}};
}

// The value of a hexadecimal digit, or -1 for any other character.
int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Writes the highest digit first, padded with zeros to the given width; 15 in 2 digits gives "0F".
// Bits above that width are dropped.
void append_hex(std::string& text, uint32_t value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
        text.push_back(kDigits[(value >> shift) & 0xF]);
}

// The checksum is computed from the record before its two digits are appended. Summing the
// finished record then gives 0 modulo 256, which is what download_text_fault tests.
std::string with_checksum(std::string record) {
    append_hex(record, record_checksum(record), 2);
    return record;
}

// The length byte 03 covers the two count bytes and the closing 01, making a record of 17
// characters. The digits before the count must stay in step with kCountDigitsStart.
std::string count_record(float total) {
    std::string record = ":03000000";
    append_hex(record, profile_byte_count(total), 4);
    record += "01";
    return with_checksum(record);
}

// The length byte counts data bytes, not samples. Each sample takes 6 digits, or 3 bytes, so a
// full group of 5 gives 0F.
std::string data_record(uint32_t address, std::span<const float> samples) {
    std::string record = ":";
    append_hex(record, uint32_t(samples.size()) * kBytesPerSample, 2);
    append_hex(record, address, 4);
    record += "00";
    for (float sample : samples)
        append_hex(record, encode_velocity(sample), 6);
    return with_checksum(record);
}

std::string end_of_profile_record(uint32_t address) {
    std::string record = ":03";
    append_hex(record, address, 4);
    record += "00";
    append_hex(record, kEndOfProfileWord, 6);
    return with_checksum(record);
}

}  // namespace

ProfileFault save_profile_file(const std::string& name, const ProfileParameters& parameters,
                               const PointList& points) {
    const Image image = profile_image(parameters, points);
    return platform::file_write_binary(name, image.data(), image.size())
               ? ProfileFault::None
               : ProfileFault::CannotWrite;
}

ProfileLoad load_profile_file(const std::string& name, ProfileParameters& parameters,
                              PointList& points) {
    std::string reason;
    // A missing profile file is no plain refusal: if its download file is there, the outcome is
    // DownloadOnly with that file's byte count. The system's reason is attached in both cases.
    if (!platform::file_exists(name, &reason)) {
        const std::string download_name = download_file_name(name);
        ProfileLoad load = platform::file_exists(download_name)
                               ? ProfileLoad{LoadOutcome::DownloadOnly,
                                             read_download_byte_count(download_name),
                                             {},
                                             {},
                                             {}}
                               : refused(name, kFileMissingText);
        load.reason = reason;
        return load;
    }
    Image image;
    // The size is compared before reading, so a file of another size is refused without being
    // loaded into memory.
    if (platform::file_size(name) != long(kProfileFileSize) ||
        !platform::file_read_binary(name, image))
        return refused(name, kNotProfileFileText);
    return load_profile_image(name, image, parameters, points);
}

ProfileLoad load_profile_image(const std::string& name, const std::vector<uint8_t>& image,
                               ProfileParameters& parameters, PointList& points) {
    if (image.size() != kProfileFileSize) return refused(name, kNotProfileFileText);
    // Reading goes into temporaries that are copied out only after every check has passed, so a
    // refusal leaves the caller's profile as it was.
    ProfileParameters read_parameters;
    PointList read_points;
    int off_screen = 0;
    if (!read_profile_image(image, read_parameters, read_points, off_screen)) {
        if (off_screen == 0) return refused(name, kNotProfileFileText);
        ProfileLoad load = refused(name, "");
        load.message_text =
            " WARNING : Point " + std::to_string(off_screen) + " Lies Outside Any Screen ! ";
        return load;
    }
    parameters = read_parameters;
    points = read_points;
    return {LoadOutcome::Loaded, 0, {}, {}, {}};
}

std::string download_file_name(const std::string& profile_file_name) {
    const size_t slash = profile_file_name.rfind('/');
    // A dot counts as an extension only after the first character of the last name. "a.b/P" has
    // its dot in the folder, so it gives "a.b/P.DLD", and "sub/.cfg" gives "sub/.cfg.DLD".
    const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = profile_file_name.rfind('.');
    // A dot that starts the name marks a hidden file, not an extension.
    const bool has_extension = dot != std::string::npos && dot > name_start;
    return profile_file_name.substr(0, has_extension ? dot : std::string::npos) + ".DLD";
}

DownloadRecords download_records(const ProfileParameters& parameters, const PointList& points,
                                 const PlotRectangle& plot) {
    // This test comes first because the mapping from pixels to time and velocity divides by the
    // plot's width and height.
    if (!plot_is_usable(plot)) return {ProfileFault::PlotTooSmall, {}};
    // A total time whose byte count fits 16 bits gives at most 21843
    // samples, so the last record address (65514 then) fits them too.
    if (const ProfileFault fault = check_total_time(parameters.total_time);
        fault != ProfileFault::None)
        return {fault, {}};
    const std::vector<float> samples = profile_samples(points_in_use(points), plot, parameters);
    // All samples are tested before the first record is built, so encode_velocity is given only
    // encodable values and a fault returns no records.
    if (!std::all_of(samples.begin(), samples.end(), velocity_encodable))
        return {ProfileFault::VelocityTooLarge, {}};

    DownloadRecords result;
    // The division rounds down, so the 4 extra places hold a possible short last group, the count
    // record and the two end records.
    result.records.reserve(samples.size() / kSamplesPerRecord + 4);
    result.records.push_back(count_record(parameters.total_time));
    uint32_t counter = 0;
    for (size_t first = 0; first < samples.size(); first += kSamplesPerRecord) {
        // The group is a view into samples, which must not change while it is used. The last group
        // may be short: 12 samples split into 5, 5 and 2.
        const std::span<const float> group(samples.data() + first,
                                           std::min(kSamplesPerRecord, samples.size() - first));
        result.records.push_back(data_record(counter, group));
        // The first record leaves the counter at 0, so the second is at 0000 too.
        if (first != 0) counter += uint32_t(group.size()) * kBytesPerSample;
    }
    // This takes the address the counter has reached. With 12 samples the data records are at
    // 0000, 0000 and 000F, and this one is at 0015.
    result.records.push_back(end_of_profile_record(counter));
    result.records.push_back(":00000001FF");
    return result;
}

ProfileFault write_download_file(const std::string& name, const ProfileParameters& parameters,
                                 const PointList& points, const PlotRectangle& plot) {
    const DownloadRecords download = download_records(parameters, points, plot);
    // Returning before any write leaves an existing download file untouched when the profile
    // cannot be converted.
    if (download.fault != ProfileFault::None) return download.fault;
    const std::string text = download_file_text(download);
    return platform::file_write_binary(name, text.data(), text.size()) ? ProfileFault::None
                                                                       : ProfileFault::CannotWrite;
}

std::string download_file_text(const DownloadRecords& records) {
    std::string text;
    for (const std::string& record : records.records)
        text += record + "\r\n";
    return text;
}

uint16_t read_download_byte_count(const std::string& name) {
    platform::TextReader reader;
    if (!reader.open(name)) return 0;
    std::string start;
    for (int c;
         start.size() < kCountDigitsStart + kCountDigits && (c = reader.get()) != EOF && c != '\n';)
        start.push_back(char(c));
    reader.close();
    uint16_t count = 0;
    // The first nine characters are skipped without being checked. A line starting ":030000000F00"
    // gives 0F00, or 3840; a line that ends before the digits leaves 0. Four digits at most cannot
    // overflow 16 bits.
    for (size_t i = kCountDigitsStart; i < start.size(); ++i) {
        const int digit = hex_digit(start[i]);
        if (digit < 0) break;
        count = uint16_t(count * 16 + digit);
    }
    return count;
}

std::string download_text_fault(std::string_view text) {
    std::vector<std::string_view> records;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view record = text.substr(start, end - start);
        if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
        records.push_back(record);
        start = end + 1;
    }
    // Only blank lines at the end are dropped; one between records stays in the list and is
    // reported as an invalid line.
    while (!records.empty() && records.back().empty())
        records.pop_back();  // blank lines after the last record
    for (size_t i = 0; i < records.size(); ++i) {
        const std::string_view record = records[i];
        // The shortest record has 11 characters: the colon, then two for length, four for address,
        // two for type and two for checksum. Whole pairs after the colon make the size odd.
        const bool hex_pairs =
            record.size() >= 11 && record[0] == ':' && record.size() % 2 == 1 &&
            std::all_of(record.begin() + 1, record.end(), [](char c) { return hex_digit(c) >= 0; });
        const size_t length =
            hex_pairs ? size_t(hex_digit(record[1]) * 16 + hex_digit(record[2])) : 0;
        if (!hex_pairs || record.size() != 11 + 2 * length || record_checksum(record) != 0)
            return "Line " + std::to_string(i + 1) + " Is NOT A Valid Record !";
    }
    // Strips the colon and length in front and the checksum behind, leaving address, type and
    // data. The loop above has ensured at least 11 characters, so the subtraction cannot wrap.
    auto data_of = [](std::string_view record) { return record.substr(3, record.size() - 5); };
    // Address and type of the count record, then its count and the byte 01.
    if (records.empty() || records[0].size() != 17 ||
        data_of(records[0]).substr(0, 6) != "000000" || data_of(records[0]).substr(10) != "01")
        return "The Count Record Is Missing !";
    // Four is the least possible: count, one data record and the two end records. The size test
    // comes before the comparison so that substr stays within the record.
    if (records.size() < 4 || records.back() != ":00000001FF" ||
        records[records.size() - 2].size() != 17 ||
        data_of(records[records.size() - 2]).substr(4) != "00800000")
        return "The End Records Are Missing !";
    return {};
}

// For ":0300000012C001" the bytes add up to D6, so the result is 2A.
uint8_t record_checksum(std::string_view line) {
    uint32_t sum = 0;
    for (size_t i = 1; i < line.size(); i += 2) {
        const int high = std::max(hex_digit(line[i]), 0);
        const int low = i + 1 < line.size() ? std::max(hex_digit(line[i + 1]), 0) : 0;
        sum += uint32_t(high * 16 + low);
    }
    // When the low byte of the sum is 0, the subtraction gives 0x100, which the cast turns into 0.
    return uint8_t(0x100 - (sum & 0xFF));
}

}  // namespace tolmar::profile
