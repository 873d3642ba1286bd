// The program download and upload jobs. One Transfer holds the state of
// one job: its line, its observer, and what stopped it.
#include "link/program_transfer.h"

#include <vector>

#include "hardware/table/availability.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "syntax/zemo/convert_listing.h"

namespace tolmar::link {

namespace {

using hardware::Handling;

constexpr uint16_t kEchoSeconds = 3;
constexpr uint16_t kQuietSeconds = 2;
// The bytes of an answer line follow each other at the line's rate; a
// second without the next one means the byte before was no answer.
constexpr uint16_t kAnswerByteSeconds = 1;
// The controller is done answering once the line has been quiet this long.
constexpr int64_t kDoneQuietMs = 500;
// Before the program, and before a list command, the line settles: what the
// controller still sends is dropped until it has been quiet this long (two
// bytes' time at 110 baud), for two seconds at most.
constexpr int64_t kSettleMs = 200;
constexpr int64_t kSettleLimitMs = 2000;
// What is kept of the controller's answers: their lines, cut to this length.
constexpr size_t kAnswersKept = 100;
constexpr size_t kAnswerLineLength = 80;

// Shows the bytes already read from the line, until none waits or a 0x00
// was taken. The device itself is not read: what it holds comes in with the
// next echo, in the order it arrived, without a read of its own per byte.
void show_pending(Line& line, Observer& observer) {
    while (const std::optional<uint8_t> byte = line.take_byte()) {
        observer.show(*byte);
        if (*byte == 0) return;
    }
}

class Transfer {
  public:
    Transfer(Line& line, Observer& observer) : line_(line), observer_(observer) {}

    bool stopped() const { return aborted_ || silent_ || line_.lost(); }
    // Asks the observer, once a stop is not already decided.
    bool abort_requested() {
        if (!stopped() && observer_.abort_requested()) aborted_ = true;
        return stopped();
    }
    void abort() { aborted_ = true; }
    bool aborted() const { return aborted_; }
    // How the job ended: the line's loss first, then silence, then an abort.
    JobResult result() const {
        JobResult result;
        if (line_.lost()) {
            result.outcome = Outcome::kLineError;
            result.reason = line_.loss()->reason;
        } else if (silent_) {
            result.outcome = Outcome::kSilent;
            result.reason = "the controller did not answer";
        } else if (aborted_) {
            result.outcome = Outcome::kAborted;
        }
        return result;
    }

    // Sends the byte and takes its echo, comparing it with the byte. At the
    // start of a line the controller may first answer the line before: whole
    // lines, kept apart from the echo. An echo that does not come makes the
    // transfer silent.
    void send_show_echo(uint8_t byte) {
        take_pending();
        line_.send(byte);
        ++sent_;
        int16_t echo = take_echo(byte);
        if (echo == 0) {
            silent_ = !line_.lost() && !aborted_;
            return;
        }
        if (uint8_t(echo) != byte && ++differed_ == 1) first_difference_ = sent_;
        // After a CR's echo comes its LF, or at once the controller's answer.
        if (echo == ascii::kCarriageReturn && (echo = line_.receive(kEchoSeconds)) != 0) {
            observer_.show(uint8_t(echo));
            if (echo != ascii::kLineFeed) take_answer_byte(uint8_t(echo));
        }
        line_start_ = byte == ascii::kCarriageReturn;
        take_pending();
    }
    void echo_each(std::string_view bytes) {
        for (char byte : bytes)
            if (!stopped()) send_show_echo(uint8_t(byte));
    }
    // Takes the controller's last answers until the line has been quiet.
    void wait_until_done() {
        while (!line_.lost() && line_.wait_for_input(kDoneQuietMs))
            take_pending();
        end_answer();
    }
    void fill(DownloadResult& result) const {
        result.differed = differed_;
        result.first_difference = first_difference_;
        result.answer_count = answer_count_;
        result.answers = answers_;
    }

    Line& line() { return line_; }
    Observer& observer() { return observer_; }

  private:
    // The bytes already read: at a line's start, or inside an answer line,
    // they are the controller's answer; else they are only shown.
    void take_pending() {
        while (const std::optional<uint8_t> byte = line_.take_byte()) {
            observer_.show(*byte);
            if (line_start_ || !answer_.empty()) take_answer_byte(*byte);
        }
    }
    // The echo of the byte sent, shown, with the answer lines before it
    // taken: an answer line goes on until its LF, each byte within a second
    // of the one before. A byte at a line's start with no line after it was
    // the echo, changed on the way. Returns the echo, or 0 when none came.
    int16_t take_echo(uint8_t byte) {
        bool began_here = false;
        for (;;) {
            const int16_t got = line_.receive(answer_.empty() ? kEchoSeconds : kAnswerByteSeconds);
            if (got == 0 && answer_.empty()) return 0;
            if (got == 0 && began_here && answer_.size() == 1) {
                const char echo = answer_[0];
                answer_.clear();
                return int16_t(int8_t(echo));
            }
            if (got == 0) {
                end_answer();
                continue;
            }
            observer_.show(uint8_t(got));
            if (!answer_.empty()) {
                take_answer_byte(uint8_t(got));
                began_here = began_here && !answer_.empty();
                continue;
            }
            if (!line_start_ || uint8_t(got) == byte) return got;
            answer_ += char(got);
            began_here = true;
        }
    }
    void take_answer_byte(uint8_t byte) {
        if (byte == ascii::kLineFeed)
            end_answer();
        else if (answer_.size() < kAnswerLineLength)
            answer_ += char(byte);
    }
    void end_answer() {
        keep_answer(answer_);
        answer_.clear();
    }
    void keep_answer(std::string text) {
        std::erase(text, char(ascii::kCarriageReturn));
        if (text.empty()) return;
        ++answer_count_;
        if (answers_.size() < kAnswersKept) answers_.push_back(text.substr(0, kAnswerLineLength));
    }

    Line& line_;
    Observer& observer_;
    bool aborted_ = false;
    bool silent_ = false;
    bool line_start_ = true;
    size_t sent_ = 0;
    size_t differed_ = 0;
    size_t first_difference_ = 0;
    size_t answer_count_ = 0;
    std::vector<std::string> answers_;
    std::string answer_;  // the answer line being read
};

// The program's bytes, each after the abort question; LF goes out as CR.
// after_line runs after each line's CR, after_byte after every byte.
template <class AfterByte>
void send_program(Transfer& transfer, std::string_view program, size_t& done,
                  AfterByte after_byte) {
    for (char c : program) {
        if (transfer.abort_requested()) return;
        const uint8_t byte = uint8_t(c);
        transfer.send_show_echo(byte == ascii::kLineFeed ? ascii::kCarriageReturn : byte);
        if (transfer.stopped()) return;
        transfer.observer().progress(++done, program.size());
        after_byte(byte);
    }
}

// Program entry of codes 1 and 3 ends with ESC CR, whatever stopped the program.
void end_program_entry(Line& line) {
    line.send_wait_reply(ascii::kEscape);
    line.send_wait_reply(ascii::kCarriageReturn);
}

DownloadResult finished(const Transfer& transfer, size_t done, size_t total) {
    DownloadResult result;
    static_cast<JobResult&>(result) = transfer.result();
    result.done = done;
    result.total = total;
    transfer.fill(result);
    return result;
}

}  // namespace

bool send_show_echo(Line& line, uint8_t byte, Observer& observer) {
    show_pending(line, observer);
    line.send(byte);
    int16_t echo = line.receive(kEchoSeconds);
    if (echo == 0) return false;
    observer.show(uint8_t(echo));
    if (echo == ascii::kCarriageReturn && (echo = line.receive(kEchoSeconds)) != 0)
        observer.show(uint8_t(echo));
    show_pending(line, observer);
    return true;
}

DownloadResult download_program(Line& line, int16_t code, std::string_view program,
                                Observer& observer) {
    const hardware::Availability availability =
        hardware::availability(hardware::Utility::DownloadProgram, code);
    if (availability.handling == Handling::Refused) {
        DownloadResult refused;
        refused.outcome = Outcome::kRefused;
        refused.reason = availability.text;
        return refused;
    }
    // A last line without its line end goes as if it had one, so the
    // controller ends it rather than keep it waiting.
    std::string whole(program);
    if (!whole.empty() && whole.back() != char(ascii::kLineFeed)) whole += char(ascii::kLineFeed);
    program = whole;
    Transfer transfer(line, observer);
    const Line::StopWhile asked(line, observer.may_abort(),
                                [&transfer] { return transfer.abort_requested(); });
    size_t done = 0;
    line.flush_input();
    switch (availability.handling) {
        case Handling::VavuvoProtocol:
            line.send(ascii::kInterrupt);
            line.send(ascii::kInterrupt);
            if (observer.clear_memory()) line.send_command("new");
            observer.sending();
            // What the controller still says to these (the 0x03s' echoes) must
            // not be taken for the program's first echo.
            line.drain_until_quiet(kSettleMs, kSettleLimitMs);
            send_program(transfer, program, done, [](uint8_t) {});
            if (!transfer.stopped()) transfer.wait_until_done();
            // A stopped download leaves a line half typed; 0x03 abandons it.
            if (transfer.stopped() && !line.lost()) line.send(ascii::kInterrupt);
            break;
        case Handling::Code1Protocol:
            observer.sending();
            transfer.echo_each("AC\r");
            platform::clock_sleep_ms(kLongPauseMs);
            transfer.echo_each("e\r");
            platform::clock_sleep_ms(kLongPauseMs);
            send_program(transfer, program, done, [](uint8_t) {
                platform::clock_sleep_ms(kShortPauseMs);
                platform::clock_sleep_ms(kLongPauseMs);
            });
            if (!transfer.stopped()) transfer.wait_until_done();
            end_program_entry(line);
            break;
        case Handling::ZemoProtocol:
            observer.sending();
            transfer.echo_each("A1\r");
            platform::clock_wait_ticks(kLineTicks);
            transfer.echo_each("e\r");
            platform::clock_wait_ticks(kLineTicks);
            send_program(transfer, program, done, [](uint8_t byte) {
                if (byte == ascii::kLineFeed) platform::clock_wait_ticks(kLineTicks);
            });
            if (!transfer.stopped()) transfer.wait_until_done();
            end_program_entry(line);
            break;
        default:
            break;
    }
    platform::clock_wait_ticks(kLineTicks);
    return finished(transfer, done, program.size());
}

BlockCut cut_listing_block(std::string_view block, bool filled) {
    BlockCut cut;
    if (block.empty()) {
        cut.ends = true;
        return cut;
    }
    const size_t last = block.rfind(ascii::kLineFeed);
    if (filled) {
        if (last == std::string_view::npos) {
            cut.written = block;
            return cut;
        }
        cut.written = block.substr(0, last + 1);
        cut.carried = block.substr(last + 1);
        return cut;
    }
    const size_t second = last == std::string_view::npos || last == 0
                              ? std::string_view::npos
                              : block.rfind(ascii::kLineFeed, last - 1);
    if (second == std::string_view::npos || second == 0) {
        cut.ends = true;
        return cut;
    }
    cut.written = block.substr(0, second + 1);
    return cut;
}

std::string next_address_named(std::string_view block) {
    constexpr std::string_view kClosing = "NEXT ";
    const size_t at = block.rfind(kClosing);
    if (at == std::string_view::npos) return "";
    const std::string_view address = block.substr(at + kClosing.size(), 3);
    if (address.size() != 3) return "";
    for (char c : address)
        if (c < '0' || c > '9') return "";
    return std::string(address);
}

namespace {

class Upload {
  public:
    Upload(Transfer& transfer, Handling protocol) : transfer_(transfer), protocol_(protocol) {}

    // The list command, then blocks until the listing ends or the transfer stops.
    void run(std::string& listing);
    bool received() const { return received_; }

  private:
    void send_list_command();
    // Bytes until the block is full or the line was quiet for 2 seconds;
    // true when it filled up.
    bool collect(std::string& block);
    bool keep(std::string_view text, std::string& listing) {
        if (!transfer_.observer().take_block(text)) {
            transfer_.abort();
            return false;
        }
        listing += text;
        return true;
    }

    Transfer& transfer_;
    Handling protocol_;
    bool received_ = false;
    size_t count_ = 0;
};

void Upload::send_list_command() {
    Line& line = transfer_.line();
    // What came before (a download's last answers) must not land in the listing.
    line.drain_until_quiet(kSettleMs, kSettleLimitMs);
    if (protocol_ == Handling::VavuvoProtocol) {
        line.send_command("list");
        line.receive(kQuietSeconds);
        line.flush_input();
    } else {
        line.send_command("L");
    }
}

bool Upload::collect(std::string& block) {
    while (block.size() < kUploadBlockSize) {
        if (transfer_.abort_requested()) return false;
        const int16_t byte = transfer_.line().receive(kQuietSeconds);
        if (byte == 0) return false;
        received_ = true;
        transfer_.observer().show(uint8_t(byte));
        transfer_.observer().progress(++count_, 0);
        if (byte != ascii::kCarriageReturn) block += char(byte);
    }
    return true;
}

void Upload::run(std::string& listing) {
    send_list_command();
    Line& line = transfer_.line();
    std::string carried;
    while (!transfer_.abort_requested()) {
        std::string block = std::move(carried);
        carried.clear();
        const bool filled = collect(block);
        if (transfer_.stopped()) return;
        if (protocol_ == Handling::VavuvoProtocol) {
            if (block.empty() || !keep(block, listing)) return;
            continue;
        }
        BlockCut cut = cut_listing_block(block, filled);
        if (!cut.written.empty() && !keep(cut.written, listing)) return;
        if (cut.ends) return;
        carried = std::move(cut.carried);
        if (filled || protocol_ != Handling::ZemoProtocol) continue;
        const std::optional<std::string> address =
            transfer_.observer().next_address(next_address_named(block));
        if (!address) return;
        line.send_command("L" + *address);
    }
}

}  // namespace

UploadResult upload_program(Line& line, int16_t code, Observer& observer) {
    UploadResult result;
    const hardware::Availability availability =
        hardware::availability(hardware::Utility::UploadProgram, code);
    if (availability.handling == Handling::Refused) {
        result.outcome = Outcome::kRefused;
        result.reason = availability.text;
        return result;
    }
    Transfer transfer(line, observer);
    const Line::StopWhile asked(line, observer.may_abort(),
                                [&transfer] { return transfer.abort_requested(); });
    Upload upload(transfer, availability.handling);
    line.flush_input();
    upload.run(result.listing);
    // The controller is told to stop listing after every list command.
    if (upload.received() && transfer.aborted())
        line.send(ascii::kInterrupt);
    else
        line.send_wait_reply(ascii::kInterrupt);
    std::string listing = std::move(result.listing);
    static_cast<JobResult&>(result) = transfer.result();
    result.listing = std::move(listing);
    result.received = upload.received();
    // A listing with no line in it has nothing to put in a file's place.
    if (result.completed() && result.listing.empty()) {
        result.outcome = Outcome::kSilent;
        result.reason = result.received ? "nothing listed" : "no data read";
    }
    return result;
}

std::string listing_on_disk(std::string_view listing) {
    std::string on_disk;
    on_disk.reserve(listing.size() + listing.size() / 16);
    for (char byte : listing) {
        if (byte == ascii::kLineFeed) on_disk += char(ascii::kCarriageReturn);
        on_disk += byte;
    }
    return on_disk;
}

FinishedListing finish_listing(int16_t code, std::string_view listing) {
    FinishedListing finished;
    switch (hardware::availability(hardware::Utility::UploadProgram, code).handling) {
        case Handling::VavuvoProtocol:
            finished.on_disk = listing_on_disk(listing);
            if (finished.on_disk.size() >= kListingTail)
                finished.on_disk.resize(finished.on_disk.size() - kListingTail);
            break;
        case Handling::Code1Protocol:
            finished.on_disk = listing_on_disk(
                zemo::convert_code1_listing(listing.substr(0, listing.find('\x1a'))));
            break;
        case Handling::ZemoProtocol:
            finished.on_disk = listing_on_disk(
                zemo::convert_code3_listing(listing.substr(0, listing.find('\x1a'))));
            break;
        default:
            finished.on_disk = listing_on_disk(listing);
            break;
    }
    return finished;
}

}  // namespace tolmar::link
