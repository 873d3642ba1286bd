// tolmar-xfer: the controller utilities of the toolkit for scripts, CI
// and racks of drives, on the same controller link as the menus and with
// no screen: program download and upload, drive parameters, the velocity
// profile download and queries, and single command lines.
//
//   tolmar-xfer [OPTION]... COMMAND [ARGUMENTS]
//
// Exit status: 0 completed; 1 refused by the controller, by the check or
// by the hardware code (or a verify that found a difference); 2 usage or
// file error; 3 line error or silent controller; 130 interrupted (SIGINT
// or SIGTERM: 0x03 goes to the controller, the device is given back as it
// was, and no file is left half written).
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "cli/common/command_line.h"
#include "cli/xfer/options.h"
#include "cli/xfer/progress.h"
#include "cli/xfer/verify.h"
#include "hardware/table/availability.h"
#include "link/command_line.h"
#include "link/drive_parameters.h"
#include "link/line.h"
#include "link/line_log.h"
#include "link/profile_link.h"
#include "link/program_transfer.h"
#include "platform/ascii.h"
#include "platform/files.h"
#include "profile/profile_files.h"
#include "syntax/checkers/syntax_checker.h"

namespace {

using namespace tolmar;
using link::Outcome;
using xfer::Command;

// Carries out one controller command from the shell and turns its end into an exit status. main
// parses the options, arms the signal flag, resolves the device and line settings, opens the line
// and gives it to Run, whose methods call the link functions and fill one shared Report. The flag
// g_interrupted ties the rest together: the handler raises it, the followers get it, and status_of
// and main read it to tell an interruption from a refusal. The line lives in a block of its own
// inside main, so it is gone before the log is ended and the elapsed time is taken. At the end the
// Report is printed as JSON if asked, and its status is returned.
constexpr int kCompleted = 0;
constexpr int kRefused = 1;
constexpr int kFileError = 2;
constexpr int kLineFailed = 3;
constexpr int kInterrupted = 130;

// A signal handler may portably write an object of this type. Nothing lowers the flag again, so
// once it is raised each later test of it in this run sees the interruption.
volatile std::sig_atomic_t g_interrupted = 0;

void on_stop_signal(int) {
    g_interrupted = 1;
}

// SIGINT and SIGTERM only raise the flag, and interrupt the wait in
// progress, so the job stops between bytes and the line is ended cleanly.
void catch_stop_signals() {
    // The braces zero the structure, so SA_RESTART is not set: a blocking system call returns with
    // EINTR instead of resuming, and that is what wakes a wait in progress.
    struct sigaction action {};
    action.sa_handler = on_stop_signal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // With SIGPIPE ignored, writing to a closed pipe fails with EPIPE instead of ending the
    // process, so write_result can report it and main still reaches its end.
    signal(SIGPIPE, SIG_IGN);
}

// What a run did, for the messages, the exit status and the JSON result.
struct Report {
    std::string command;
    std::string file;
    // Kept apart from status because the two can differ: a file error sets status alone, and a
    // download with differing echoes keeps kCompleted here while status becomes 1.
    Outcome outcome = Outcome::kCompleted;
    int status = kCompleted;
    std::vector<std::pair<std::string, std::string>> parameters;
    // Set by query after a completed job. Left empty, it keeps the value field out of the JSON, so
    // a stored 0 can be told from no result.
    std::optional<long> value;
    std::optional<std::string> answer;
    size_t differed = 0;               // echoes that were other bytes
    std::vector<std::string> answers;  // the controller's answer lines
    // Copied from the line's own counters just before the line is destroyed, since Report outlives
    // it.
    uint64_t sent = 0;
    uint64_t received = 0;
    double seconds = 0;
};

void error(const std::string& subject, const std::string& reason) {
    cli::error(xfer::kProgram, subject, reason);
}

// kAborted is the one outcome that needs the flag: it gives 130 when a signal was caught and 1
// otherwise. Both line failures share status 3. The return after the switch serves a value outside
// the listed ones.
int status_of(Outcome outcome) {
    switch (outcome) {
        case Outcome::kCompleted:
            return kCompleted;
        case Outcome::kRefused:
            return kRefused;
        case Outcome::kAborted:
            return g_interrupted ? kInterrupted : kRefused;
        case Outcome::kLineError:
        case Outcome::kSilent:
            return kLineFailed;
    }
    return kRefused;
}

// A job's end in the report, said on standard error unless it completed.
void take_result(Report& report, const link::JobResult& result, const std::string& subject) {
    // Overwrites what an earlier job stored, so after a download with --verify the report holds
    // the end of the upload that read the program back.
    report.outcome = result.outcome;
    report.status = status_of(result.outcome);
    // Tested before the reason, so a run stopped by a signal says "interrupted" whatever text the
    // job left. Otherwise the job's reason is used, or the name of the outcome when the reason is
    // empty.
    if (result.outcome == Outcome::kAborted && g_interrupted)
        error(subject, "interrupted");
    else if (!result.completed())
        error(subject, result.reason.empty() ? std::string(link::outcome_name(result.outcome))
                                             : result.reason);
}

// A file named in messages: "-" is the standard input.
std::string subject_of(const std::string& name) {
    return name == "-" ? "standard input" : name;
}

// A file as a text-mode read gives it: CR LF as LF, up to a Ctrl-Z; the
// standard input for "-".
std::optional<std::string> read_text(const std::string& name) {
    platform::TextReader reader;
    if (!(name == "-" ? reader.open_standard_input() : reader.open(name))) {
        error(subject_of(name), reader.reason());
        return std::nullopt;
    }
    std::string text;
    // The byte stays an int until it has been compared with EOF; narrowed to char first, a byte of
    // 0xFF could be mistaken for the end.
    for (int byte; (byte = reader.get()) != EOF;)
        text += char(byte);
    reader.close();
    return text;
}

// Replaces the file whole, or writes standard output for "-".
bool write_result(const std::string& name, std::string_view bytes) {
    if (name == "-") {
        // fwrite may only fill the buffer, so a full disk or a closed pipe can first show up in
        // fflush. Both must succeed before the result counts as written.
        if (std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() &&
            std::fflush(stdout) == 0)
            return true;
        error("standard output", std::strerror(errno));
        return false;
    }
    std::string reason;
    if (platform::file_write_binary(name, bytes.data(), bytes.size(), &reason)) return true;
    error(name, reason);
    return false;
}

// The program a download sends: the file's text, or for the 8120/8140 the
// program image of its check (its listing written beside it; none for the
// standard input, "-"); nothing, after the message, when the file cannot
// be read or has errors.
std::optional<std::string> program_to_send(const std::string& name, int code, int& status) {
    // The hardware code picks the route: without the ZemoProtocol handling the text is sent as
    // read, with it the source is checked and its image is sent. The status argument is written on
    // failure alone, so the caller has to start it at kCompleted.
    const hardware::Availability availability =
        hardware::availability(hardware::Utility::DownloadProgram, code);
    if (availability.handling != hardware::Handling::ZemoProtocol) {
        std::optional<std::string> text = read_text(name);
        if (!text) status = kFileError;
        return text;
    }
    syntax::FileSource standard_input(STDIN_FILENO);
    const syntax::FileCheck check =
        name == "-" ? syntax::check_source_with_mode(standard_input, syntax::kZemoMode,
                                                     syntax::keyword_table(code), "")
                    : syntax::check_file(name, syntax::kZemoMode, syntax::keyword_table(code));
    // This is a check that could not be carried out, which counts as a file error (2). Errors
    // found in a program that was checked count as a refusal (1) further down.
    if (check.result.status != syntax::CheckStatus::kChecked) {
        error(subject_of(name), check.result.reason.empty()
                                    ? std::string(syntax::check_status_text(check.result.status))
                                    : check.result.reason);
        status = kFileError;
        return std::nullopt;
    }
    if (check.result.errors != 0 || !zemo::zemo_image_valid(check.image)) {
        error(subject_of(name),
              syntax::error_total_text(check.result.errors) +
                  (name == "-" ? "" : " See " + syntax::listing_file_name(name) + "."));
        status = kRefused;
        return std::nullopt;
    }
    // The string returned owns its bytes, because check and the image in it end with this
    // function.
    return std::string(zemo::zemo_image_text(check.image));
}

// The download records of a profile: a .DLD as it stands, a .BIN made into
// the records of its download file (as the designer saves it).
std::optional<std::string> profile_to_send(const std::string& name) {
    // The last four characters, or the whole name when it is shorter: "A.BIN" gives ".BIN" and
    // "ab" gives "ab", with no underflow in the subtraction. The comparison takes all capitals or
    // all small letters, so "A.Bin" is read as download text.
    const std::string_view extension =
        std::string_view(name).substr(name.size() >= 4 ? name.size() - 4 : 0);
    if (extension != ".BIN" && extension != ".bin") {
        std::optional<std::string> text = read_text(name);
        if (!text) return std::nullopt;
        // The records are checked before the line is used, so a faulty file sends nothing to the
        // controller.
        if (const std::string fault = profile::download_text_fault(*text); !fault.empty()) {
            error(name, fault);
            return std::nullopt;
        }
        return text;
    }
    profile::ProfileParameters parameters;
    profile::PointList points;
    const profile::ProfileLoad load = profile::load_profile_file(name, parameters, points);
    if (load.outcome != profile::LoadOutcome::Loaded) {
        error(name, load.outcome == profile::LoadOutcome::DownloadOnly
                        ? "no profile file, only its download file"
                        : std::string(load.message_text));
        return std::nullopt;
    }
    // The records are worked out over the plot rectangle of a 640 by 350 screen. The dereference
    // needs plot_rectangle to have a result for that size.
    const profile::DownloadRecords records =
        profile::download_records(parameters, points, *profile::plot_rectangle(640, 350));
    if (records.fault != profile::ProfileFault::None) {
        error(name, std::string(profile::profile_fault_text(records.fault)));
        return std::nullopt;
    }
    std::string text;
    for (const std::string& record : records.records)
        text += record + "\n";
    return text;
}

// The job of the command, once the line is open.
class Run {
  public:
    // Run keeps references and owns nothing, so the options, setup, line and report must outlive
    // it. main uses it as a temporary within one statement, while all four are in scope.
    Run(const xfer::Options& options, const xfer::Setup& setup, link::Line& line, Report& report)
        : options_(options), setup_(setup), line_(line), report_(report) {}

    void execute();

  private:
    // Jobs that pass counts as false get no bar at all. For the others --quiet wins over
    // --progress, and without either the bar appears when standard error is a terminal. The
    // interruption flag goes to the job through the follower.
    xfer::Follower follower(const std::string& label, bool counts = true) {
        const bool bar = counts && !options_.quiet && (options_.progress || isatty(STDERR_FILENO));
        return xfer::Follower(label, bar, g_interrupted,
                              {options_.clear_memory, options_.next_address});
    }
    void download();
    void upload();
    void params_save();
    void params_restore();
    void profile_download();
    void query(bool size);
    void send();

    const xfer::Options& options_;
    const xfer::Setup& setup_;
    link::Line& line_;
    Report& report_;
    int16_t code() const { return int16_t(setup_.hardware); }
    const std::string& file() const { return options_.argument; }
};

void Run::execute() {
    switch (options_.command) {
        case Command::kDownload:
            return download();
        case Command::kUpload:
            return upload();
        case Command::kParamsSave:
            return params_save();
        case Command::kParamsRestore:
            return params_restore();
        case Command::kProfileDownload:
            return profile_download();
        case Command::kProfileSize:
            return query(true);
        case Command::kFree:
            return query(false);
        case Command::kSend:
            return send();
    }
}

// Works in stages that each need the one before: get the program, send it, judge the echoes and
// answers, then compare a listing if --verify was given. No byte goes out when the program cannot
// be had.
void Run::download() {
    int status = kCompleted;
    const std::optional<std::string> program = program_to_send(file(), code(), status);
    if (!program) {
        report_.status = status;
        return;
    }
    link::DownloadResult sent;
    {
        // The inner block destroys this follower before take_result writes its messages and before
        // the verify stage makes a follower of its own.
        xfer::Follower follow = follower("download");
        sent = link::download_program(line_, code(), *program, follow);
    }
    take_result(report_, sent, file());
    report_.differed = sent.differed;
    report_.answers = sent.answers;
    // A transfer can run to its end and still not count as good. Two differing echoes, for
    // example, leave the outcome completed but set status 1, and that also skips the verify stage.
    if (sent.completed() && sent.differed > 0) {
        error(file(), std::to_string(sent.differed) +
                          " echo(es) differed from the bytes sent, the first at byte " +
                          std::to_string(sent.first_difference));
        report_.status = kRefused;
    }
    // Tested separately from the echoes, so a download with both troubles reports both. A
    // controller that answers lines during a download makes the status 1 even when each echo
    // matched.
    if (sent.completed() && sent.answer_count > 0) {
        error(file(), "the controller answered " + std::to_string(sent.answer_count) + " line(s)");
        for (const std::string& answer : sent.answers)
            error(file(), "answer: " + answer);
        report_.status = kRefused;
    }
    if (report_.status != kCompleted || !options_.verify) return;
    xfer::Follower follow = follower("verify");
    const link::UploadResult back = link::upload_program(line_, code(), follow);
    take_result(report_, back, file());
    if (report_.status != kCompleted) return;
    // The listing is compared with the bytes that were sent, not with the file: for a checked
    // program that is the image. finish_listing brings the upload into the same form that the
    // upload command writes to disk.
    const std::optional<std::string> difference = xfer::first_difference(
        code(), *program, link::finish_listing(code(), back.listing).on_disk);
    if (difference) {
        error(file(), *difference);
        report_.status = kRefused;
    }
}

void Run::upload() {
    link::UploadResult listed;
    {
        xfer::Follower follow = follower("upload");
        listed = link::upload_program(line_, code(), follow);
    }
    // With "-" there is no file to name, so messages name the device instead.
    take_result(report_, listed, options_.argument == "-" ? setup_.device : file());
    // Returning here leaves an existing file as it was, since write_result is reached only with a
    // finished listing.
    if (report_.status != kCompleted) return;
    const link::FinishedListing finished = link::finish_listing(code(), listed.listing);
    if (!write_result(file(), finished.on_disk)) report_.status = kFileError;
}

void Run::params_save() {
    xfer::Follower follow = follower("save", false);
    const link::ParametersResult saved = link::save_drive_parameters(line_, code(), follow);
    take_result(report_, saved, setup_.device);
    // Copied before the status is tested, so the JSON result also shows what was read by a save
    // that failed.
    report_.parameters = saved.values;
    if (report_.status != kCompleted) return;
    // A parameter without an answer would replace a saved value with nothing.
    if (const std::vector<std::string> missing = link::unanswered(saved); !missing.empty()) {
        // Joins the names for one message: the first goes in bare and each later one after a
        // comma, as in "A, B".
        std::string names;
        for (const std::string& name : missing)
            names += (names.empty() ? "" : ", ") + name;
        error(file(), "no answer for " + names + "; nothing written");
        report_.status = kRefused;
        return;
    }
    if (!write_result(file(), link::parameter_file_text(saved))) report_.status = kFileError;
}

void Run::params_restore() {
    // The whole file is read before the job starts, so an unreadable one ends with status 2 and
    // nothing sent.
    const std::optional<std::string> text = read_text(file());
    if (!text) {
        report_.status = kFileError;
        return;
    }
    xfer::Follower follow = follower("restore");
    take_result(report_, link::restore_drive_parameters(line_, code(), *text, follow), file());
}

void Run::profile_download() {
    const std::optional<std::string> text = profile_to_send(file());
    // An unreadable file, a faulty record and a profile that gives no records all arrive here as
    // an empty result, so each ends with status 2.
    if (!text) {
        report_.status = kFileError;
        return;
    }
    xfer::Follower follow = follower("profile");
    take_result(report_, link::download_profile(line_, *text, follow), file());
}

void Run::query(bool size) {
    const link::QueryResult result =
        size ? link::query_profile_size(line_) : link::query_free_memory(line_);
    take_result(report_, result, setup_.device);
    if (report_.status != kCompleted) return;
    report_.value = result.value;
    // With --json the number goes into the object alone, which keeps standard output a single JSON
    // document.
    if (!options_.json) std::printf("%ld\n", result.value);
}

void Run::send() {
    xfer::Follower follow = follower("send", false);
    const link::AnswerResult answered = link::send_command_line(line_, options_.argument, follow);
    take_result(report_, answered, setup_.device);
    // Stored and printed whatever the outcome, so a partial answer is still seen. fwrite takes the
    // length from the string, so a zero byte does not cut the answer short, and no newline is
    // added.
    report_.answer = answered.answer;
    if (!options_.json) std::fwrite(answered.answer.data(), 1, answered.answer.size(), stdout);
}

void print_json(const Report& report) {
    nlohmann::ordered_json result;
    result["command"] = report.command;
    // A file error leaves the outcome at its initial kCompleted, so status 2 has to be tested
    // first; otherwise a missing file would be shown as completed.
    result["outcome"] = report.status == kFileError
                            ? "file error"
                            : std::string(link::outcome_name(report.outcome));
    result["status"] = report.status;
    result["bytes_sent"] = report.sent;
    result["bytes_received"] = report.received;
    result["seconds"] = report.seconds;
    if (!report.file.empty()) result["file"] = report.file;
    if (report.value) result["value"] = *report.value;
    if (report.answer) result["answer"] = *report.answer;
    if (report.command == "download") {
        result["echoes_differed"] = report.differed;
        result["answers"] = report.answers;
    }
    if (!report.parameters.empty()) {
        nlohmann::ordered_json parameters = nlohmann::ordered_json::object();
        for (const auto& [name, value] : report.parameters)
            parameters[name] = value;
        result["parameters"] = parameters;
    }
    std::printf("%s\n", result.dump().c_str());
}

}  // namespace

int main(int argc, char** argv) {
    int status = kCompleted;
    const std::optional<xfer::Options> parsed = xfer::parse_command_line(argc, argv, status);
    if (!parsed) return status;
    const xfer::Options& options = *parsed;
    catch_stop_signals();
    const xfer::Setup setup = xfer::resolve_setup(options);
    Report report;
    report.command = options.command_name;
    // The argument of send is a command line, not a file. Commands without an argument leave this
    // empty, and print_json then omits the field.
    if (options.command != Command::kSend) report.file = options.argument;

    // Declared outside the block of the line because the tap holds a reference to it and must not
    // outlive it.
    link::LineLog log;
    std::string reason;
    if (!options.log_file.empty() && !log.open(options.log_file, &reason)) {
        error(options.log_file, reason);
        return kFileError;
    }
    // One starting point serves both the times in the log and the seconds in the report, so the
    // two can be compared.
    const auto start = std::chrono::steady_clock::now();
    {
        link::Line line;
        if (!options.log_file.empty())
            line.set_tap([&](bool sent, std::string_view bytes) {
                const int64_t now_us = std::chrono::duration_cast<std::chrono::microseconds>(
                                           std::chrono::steady_clock::now() - start)
                                           .count();
                if (sent)
                    log.sent(bytes, now_us);
                else
                    log.received(bytes, now_us);
            });
        if (const std::optional<link::LineError> failed = line.open(setup.device, setup.line)) {
            error(failed->device, failed->reason);
            report.status = kLineFailed;
            report.outcome = Outcome::kLineError;
        } else {
            Run(options, setup, line, report).execute();
            // An interrupted job leaves the controller waiting for the rest:
            // 0x03 ends what it was taking.
            if (g_interrupted) {
                // Sent while the line is still open. The test follows execute, so a signal that
                // comes as the job ends also turns a completed run into status 130.
                line.send(ascii::kInterrupt);
                report.status = kInterrupted;
                report.outcome = Outcome::kAborted;
            }
        }
        // Read after the interrupt byte has been handed over and while the line still exists.
        report.sent = line.bytes_sent();
        report.received = line.bytes_received();
    }
    log.end_run();
    report.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (options.json) print_json(report);
    return report.status;
}
