/*
 * Keeps a clock that starts from a server answer and measures property periods against it.
 * GetTimeNow launches a request, Update notices when it is done and TakeAnswer turns the reply
 * into DateTimeNow. On other frames Update advances that time by the frame's length.
 * GetDifferenceTime and GetBalance compare it with the starts DataMaster stored, and return
 * nothing until both times are known.
 */
#include "missions/DateMaster.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/net/TimeReply.h"
#include "engine/persist/TimeSpan.h"
#include "missions/DataMaster.h"
#include "ui/InGameLogManager.h"

// Constructor and destructor are defined here because unique_ptr needs the complete HttpRequest
// type, which the header only declares.
DateMaster::DateMaster() = default;
DateMaster::~DateMaster() = default;

void DateMaster::Awake() { RegisterInstance(); }

void DateMaster::OnDestroy() {
    UnregisterInstance();
    request_.reset();  // waits for an answer on its way, at most the timeout
}

void DateMaster::GetTimeNow() {
    if (request_) return;
    const std::string& url = DataMaster::Url();
    if (url.empty()) {
        engine::Log::Info("DateMaster: no time server address is set (GAME_TIME_SERVER_URL)");
        // With a time from an earlier answer the clock keeps running, so a missing address then
        // does not count as unreachable.
        ServerUnreachable = !DateTimeNow;
        return;
    }
    request_ = std::make_unique<engine::net::HttpRequest>(url, std::vector<engine::net::HttpHeader>{{"Auth-Token", DataMaster::Token().Reveal()}},
                                                          kRequestTimeout);
}

void DateMaster::TellNoServer() {
    if (told_) return;
    told_ = true;
    if (InGameLogManager::IsInitialized()) InGameLogManager::Instance().RegisterNewMessage(MessageType::Item, kNoServerNotice);
}

void DateMaster::WaitForAnswer() {
    if (request_) request_->Wait();
}

void DateMaster::TakeAnswer() {
    // Reply and error are copied out before the request is destroyed; clearing request_ is also
    // what allows GetTimeNow to ask again.
    const std::optional<engine::net::HttpReply> reply = request_->Reply();
    const std::string error = request_->Error();
    request_.reset();
    std::optional<engine::net::TimeReply> time;
    if (reply && reply->status == 200) time = engine::net::ParseTimeReply(reply->body);
    // Two codes must be 200: the HTTP status above and the one inside the body. The message is the
    // time in milliseconds since 1970, and zero or less is rejected.
    if (time && time->code == 200 && time->message > 0) {
        DateTimeNow = DataMaster::UnixTimeStampToDateTime(static_cast<double>(time->message));
        ServerUnreachable = false;
        return;
    }
    // The address is logged, the token never.
    if (!reply) engine::Log::Warning("DateMaster: the time server " + DataMaster::Url() + " did not answer: " + error);
    else engine::Log::Warning("DateMaster: the time server answered " + std::to_string(reply->status) + " without a time");
    if (DateTimeNow) return;  // the time carried on from an earlier answer still holds
    ServerUnreachable = true;
}

void DateMaster::Update() {
    if (request_ && request_->Done()) {
        TakeAnswer();
        return;  // the answer is the time of this frame
    }
    if (DateTimeNow) {
        // A frame of 0.016 s adds 160,000 ticks; the fraction of a tick is dropped.
        const int64_t step = static_cast<int64_t>(static_cast<double>(engine::Time::UnscaledDeltaTime()) * engine::DateTime::TicksPerSecond);
        DateTimeNow->ticks = std::min(DateTimeNow->ticks + step, engine::DateTime::MaxTicks);
    }
}

std::optional<int64_t> DateMaster::GetDifferenceTime(const std::string& propertyname) const {
    if (!DateTimeNow) return std::nullopt;
    const std::optional<engine::DateTime> start = DataMaster::StoredStart(propertyname);
    if (!start) return std::nullopt;
    // Instants, not wall readings: a change of the local offset in between moves neither.
    return DateTimeNow->ToUniversalTime().ticks - start->ToUniversalTime().ticks;
}

std::optional<int64_t> DateMaster::GetBalance(const std::string& namproperty, const std::string& period) const {
    const std::optional<int64_t> difference = GetDifferenceTime(namproperty);
    if (!difference) return std::nullopt;
    const std::optional<int64_t> length = engine::ParseTimeSpanTicks(period);
    if (!length) {
        engine::Log::Error("DateMaster: the period '" + period + "' of '" + namproperty + "' is not a time span");
        return std::nullopt;
    }
    // For a one-hour period, 20 minutes elapsed leave 40 minutes and three hours leave 0. A start
    // later than the current time makes the difference negative, and the result then exceeds the
    // period.
    return std::max<int64_t>(0, *length - *difference);
}
