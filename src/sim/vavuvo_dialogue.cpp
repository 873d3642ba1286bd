// The Vavuvo DUVIR controllers (TX100/TX400 and 8610/8710): the checker's
// command line, the drive parameters answered to PRINT and set by
// assignments, axis selection, and on the TX100/TX400 the profile commands
// ULP and DLP.
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <string_view>

#include "hardware/table/drive_parameters.h"
#include "platform/ascii.h"
#include "sim/controller.h"
#include "sim/profile_receiver.h"
#include "sim/vavuvo_line.h"

namespace tolmar::sim {
namespace {

// The listing starts after the upload has flushed what came before it.
constexpr int kQuietBeforeListing = 500;
// A profile download that stops sending is given up after this long.
constexpr int64_t kDownloadSilenceMs = 5000;
constexpr const char* kUnknownCommand = "syntax error 17";
constexpr const char* kProfileHeading = "VELOCITY PROFILE";
constexpr const char* kListingEnd = "OK";
constexpr const char* kEndOfFileRecord = ":00000001FF";
// A record of 5 samples has 41 characters; a longer one is cut and so refused.
constexpr size_t kLongestRecord = 64;

// The value each drive parameter has at power-on; the kind's list of
// names (hardware/table) says which of them it has.
const std::map<std::string_view, std::string_view> kPowerOnValues = {
    {"ACCEL.RATE", "100"}, {"CURR.LIMIT", "10"},  {"CYCLE.COUNT", "1"},   {"DACGAIN", "50"},
    {"DIR", "0"},          {"DWELL.TIME", "0"},   {"ENCODER", "1000"},    {"FEEDBACK", "1"},
    {"GO.FUNC", "0"},      {"HMPOS.OFFSET", "0"}, {"HOME.ACTIVE", "0"},   {"INDEX.DIST", "1000"},
    {"JOG.SPEED", "10"},   {"MAX.DECEL", "200"},  {"PLGAIN", "20"},       {"PLIGAIN", "5"},
    {"PREDEF.INP", "0"},   {"PREDEF.OUT", "0"},   {"PWR.ON.ENABLE", "1"}, {"PWR.ON.OUTPUTS", "0"},
    {"RATIO", "1.5"},      {"RMT.START", "0"},    {"RUN.SPEED", "50"},    {"FFGAIN", "0"},
    {"WAIT.TIME", "0"},    {"MIN.SPEED", "1"},    {"STEPSIZE", "1"},
};

std::string upper(std::string text) {
    for (char& c : text)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

const std::regex kPrintPattern(R"(PRINT +([A-Z][A-Z.]*))");
const std::regex kAssignPattern(R"(([A-Z][A-Z.]*) *= *([-+]?([0-9]+(\.[0-9]*)?|\.[0-9]+)))");
const std::regex kAxisPattern(R"(/[0-6])");

class VavuvoDialogue : public Dialogue {
  public:
    explicit VavuvoDialogue(Kind kind)
        : profiles_(kind == Kind::kTx), command_line_(kind_hardware_code(kind)) {
        for (std::string_view name : hardware::drive_parameter_names(kind_hardware_code(kind)))
            parameters_[std::string(name)] = kPowerOnValues.at(name);
    }

    void line(const std::string& typed, int64_t now_ms, Output& out) override {
        const std::string text = trimmed(typed);
        const std::string word = upper(text);
        std::smatch match;
        if (word.empty() || std::regex_match(word, kAxisPattern)) {
            // One controller answers for every axis.
            out.answer({});
        } else if (word == "ULP" || word == "DLP") {
            profile_command(word, now_ms, out);
        } else if (std::regex_match(word, match, kPrintPattern) &&
                   parameters_.count(match[1].str())) {
            out.answer({parameters_[match[1].str()]});
        } else if (std::regex_match(word, match, kAssignPattern) &&
                   parameters_.count(match[1].str())) {
            parameters_[match[1].str()] = match[2].str();
            out.answer({});
        } else if (word.rfind("LIST", 0) == 0) {
            // After LF, quiet: the upload takes one byte after CR and then
            // flushes; the closing line is the part of the listing it cuts off.
            out.send("\n");
            out.quiet(kQuietBeforeListing);
            for (const std::string& listed : command_line_.feed(text))
                out.line(listed);
            out.line(kListingEnd);
        } else {
            out.answer(command_line_.feed(text));
        }
    }

    void interrupt() override { receiving_ = false; }
    bool takes_bytes() const override { return receiving_; }

    void take_byte(uint8_t byte, int64_t now_ms, Output& out) override {
        last_byte_ms_ = now_ms;
        if (byte == ':') {
            if (records_seen_ > 0)
                out.send(std::string(1, char(last_taken_ ? ascii::kAck : ascii::kNak)));
            ++records_seen_;
            record_ = ":";
        } else if (byte == ascii::kLineFeed) {
            end_record(out);
        } else if (byte != '\r' && record_.size() < kLongestRecord) {
            // Beyond the longest record nothing is kept: the record is refused.
            record_ += char(byte);
        }
    }

    std::optional<int64_t> deadline() const override {
        if (!receiving_) return std::nullopt;
        return last_byte_ms_ + kDownloadSilenceMs;
    }
    void reach_deadline(int64_t now_ms) override {
        if (receiving_ && now_ms >= last_byte_ms_ + kDownloadSilenceMs) receiving_ = false;
    }
    void refuse_records(int count) override { refusals_left_ = count; }

  private:
    void profile_command(const std::string& word, int64_t now_ms, Output& out) {
        if (!profiles_) {
            out.answer({kUnknownCommand});
        } else if (word == "ULP") {
            out.answer({kProfileHeading, stored_ ? stored_count_record_ : count_record_of(0)});
        } else {
            // Only the CR is echoed: the byte after each record's ":" must be the answer.
            receiving_ = true;
            last_byte_ms_ = now_ms;
            receiver_.begin();
            records_seen_ = 0;
            last_taken_ = false;
            record_.clear();
        }
    }

    void end_record(Output& out) {
        if (record_.empty()) return;
        if (refusals_left_ > 0) {
            --refusals_left_;
            last_taken_ = false;
            std::string text;
            for (char c : record_)
                text += c >= 0x20 && c < 0x7F ? c : '.';
            out.faults.push_back("nak |" + text + "|");
        } else {
            last_taken_ = receiver_.take(record_);
        }
        // The end-of-file record ends the download, whether the file was whole or not.
        if (record_ == kEndOfFileRecord) receiving_ = false;
        record_.clear();
        if (receiver_.complete()) {
            stored_ = true;
            stored_count_record_ = receiver_.count_record();
        }
    }

    const bool profiles_;
    VavuvoLine command_line_;
    std::map<std::string, std::string> parameters_;
    // The profile download.
    bool receiving_ = false;
    ProfileReceiver receiver_;
    std::string record_;
    int records_seen_ = 0;
    bool last_taken_ = false;
    int64_t last_byte_ms_ = 0;
    int refusals_left_ = 0;  // records still to be refused as a fault
    // The stored profile.
    bool stored_ = false;
    std::string stored_count_record_;
};

}  // namespace

std::unique_ptr<Dialogue> make_vavuvo_dialogue(Kind kind) {
    return std::make_unique<VavuvoDialogue>(kind);
}

}  // namespace tolmar::sim
