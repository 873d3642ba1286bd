// The language server's message reader and dispatcher. Properties: the
// reader makes the same frames of a stream whether it comes whole or in
// pieces (the first byte sets their size); every body it hands out is no
// longer than it takes, and framed again reads back the same; the server
// answers every frame with messages that are JSON-RPC 2.0 objects, and a
// check of the documents it was given ends.
#include <chrono>
#include <string>
#include <vector>

#include "cli/lsp/server.h"
#include "cli/lsp/transport.h"
#include "fuzz/fuzz_support.h"

using namespace tolmar;
using namespace tolmar::lsp;

namespace {

constexpr size_t kMaxBody = 4096;

std::vector<Frame> frames_of(MessageReader& reader) {
    std::vector<Frame> frames;
    Frame frame;
    while (reader.next(frame))
        frames.push_back(frame);
    return frames;
}

bool same(const std::vector<Frame>& a, const std::vector<Frame>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].kind != b[i].kind || (a[i].kind == Frame::Kind::kBody && a[i].text != b[i].text))
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = 1 + data[0] % 64;
    const std::string_view stream(reinterpret_cast<const char*>(data) + 1, size - 1);

    MessageReader whole(kMaxBody);
    whole.feed(stream);
    whole.finish();
    const std::vector<Frame> frames = frames_of(whole);

    MessageReader pieces(kMaxBody);
    std::vector<Frame> pieced;
    for (size_t at = 0; at < stream.size(); at += piece) {
        pieces.feed(stream.substr(at, piece));
        for (Frame& frame : frames_of(pieces))
            pieced.push_back(std::move(frame));
    }
    pieces.finish();
    for (Frame& frame : frames_of(pieces))
        pieced.push_back(std::move(frame));
    fuzz::require(same(frames, pieced), "the frames do not depend on the pieces");

    std::string again;
    std::vector<std::string> bodies;
    for (const Frame& frame : frames) {
        if (frame.kind != Frame::Kind::kBody) continue;
        fuzz::require(frame.text.size() <= kMaxBody, "a body is no longer than the reader takes");
        bodies.push_back(frame.text);
        again += frame_message(frame.text);
    }
    MessageReader reread(kMaxBody);
    reread.feed(again);
    std::vector<std::string> reread_bodies;
    for (const Frame& frame : frames_of(reread)) {
        fuzz::require(frame.kind == Frame::Kind::kBody, "framed bodies read back as bodies");
        reread_bodies.push_back(frame.text);
    }
    fuzz::require(reread_bodies == bodies, "framed bodies read back the same");

    Server server(ServerOptions{std::chrono::milliseconds(0)}, [](const std::string& body) {
        const Json message = Json::parse(body, nullptr, false);
        fuzz::require(message.is_object() && message.value("jsonrpc", "") == "2.0",
                      "every message sent is a JSON-RPC 2.0 object");
    });
    const Clock::time_point start{};
    for (const Frame& frame : frames) {
        if (server.exited()) break;
        if (frame.kind == Frame::Kind::kBody)
            server.handle(frame.text, start);
        else
            server.handle_bad_frame(frame.text);
    }
    server.run_due(start + std::chrono::hours(1));
    fuzz::require(!server.next_due(), "every due check ran");
    return 0;
}
