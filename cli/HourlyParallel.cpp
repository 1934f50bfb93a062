#include "HourlyParallel.h"

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#ifdef __linux__
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace halvent::cli::hourly {

namespace {

// The workers run a few steps below the caller's priority: on two cores the three threads then
// leave the caller, whose averaging keeps the rows in order and paces the run, a core to itself,
// and the workers fill what it leaves. Only a hint: where it fails the run is the same, slower.
void YieldToTheCaller() {
#ifdef __linux__
    constexpr int Steps = 5;
    constexpr int Lowest = 19;
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, 0); // on Linux the calling thread's
    if (errno == 0) {
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)),
                    std::min(nice + Steps, Lowest));
    }
#endif
}

// Station-hours and faults of a file, as a worker thread hands them over: texts in one arena.
struct Event {
    bool fault = false;
    std::uint64_t line = 0;
    std::int64_t hour = 0;
    std::array<Cell, PollutantCount> cells{};
    bool hasPublished = false;
    bool primaryPublished = false;
    std::array<std::uint32_t, 3> begin{}; // station, published AQI, primary; or column, message
    std::array<std::uint32_t, 3> size{};
};
struct Chunk {
    std::vector<Event> events;
    std::string arena;
};

class ChunkSink : public HourSink {
public:
    // Small enough that a chunk is still in the caches when the averaging thread replays it.
    static constexpr std::size_t Events = 512;
    static constexpr std::size_t ArenaBytes = 2u << 20;
    // `deliver` takes the full chunk and leaves an empty one (whose storage may be reused).
    explicit ChunkSink(std::function<void(Chunk&)> deliver) : deliver_(std::move(deliver)) {}

    void OnHour(const HourRecord& r, const Origin& origin) override {
        Event& e = chunk_.events.emplace_back();
        e.line = origin.line;
        e.hour = r.hour;
        e.cells = r.cells;
        e.hasPublished = r.hasPublished;
        e.primaryPublished = r.primaryPublished;
        Keep(e, 0, r.station);
        Keep(e, 1, r.publishedAqi);
        Keep(e, 2, r.publishedPrimary);
        Deliver(false);
    }
    void Fault(const Origin& origin, std::string_view column, std::string_view message) override {
        Event& e = chunk_.events.emplace_back();
        e.fault = true;
        e.line = origin.line;
        Keep(e, 0, column);
        Keep(e, 1, message);
        Deliver(false);
    }
    void Deliver(bool last) {
        // The arena is bounded too, so that its offsets fit in 32 bits whatever the texts.
        if ((last && !chunk_.events.empty()) || chunk_.events.size() >= Events ||
            chunk_.arena.size() >= ArenaBytes) {
            deliver_(chunk_);
        }
    }

private:
    void Keep(Event& e, std::size_t k, std::string_view text) {
        e.begin[k] = static_cast<std::uint32_t>(chunk_.arena.size());
        e.size[k] = static_cast<std::uint32_t>(text.size());
        chunk_.arena.append(text);
    }
    std::function<void(Chunk&)> deliver_;
    Chunk chunk_;
};

// The workers, each file's queue of chunks, and the chunks' storage kept for reuse.
class Workers {
public:
    Workers(const std::vector<InputFile>& files, const HourlySettings& settings, unsigned threads)
        : files_(files), settings_(settings), slots_(files.size()) {
        for (unsigned t = 0; t < threads; ++t) {
            workers_.emplace_back([this] { Work(); });
        }
    }
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        for (std::thread& t : workers_) {
            t.join();
        }
    }
    Workers(const Workers&) = delete;
    Workers& operator=(const Workers&) = delete;

    // The next chunk of file `index`; false when that file has no more. Rethrows its error.
    bool Next(std::size_t index, Chunk& chunk) {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] {
            return slots_[index] && (!slots_[index]->chunks.empty() || slots_[index]->done);
        });
        Slot& slot = *slots_[index];
        if (!slot.chunks.empty()) {
            // The chunk taken before goes back for reuse: fresh large blocks cost page faults.
            chunk.events.clear();
            chunk.arena.clear();
            spare_.push_back(std::move(chunk));
            chunk = std::move(slot.chunks.front());
            slot.chunks.pop_front();
            --queued_;
            lock.unlock();
            changed_.notify_all();
            return true;
        }
        if (slot.error) {
            std::rethrow_exception(slot.error);
        }
        slots_[index].reset();
        taken_ = index + 1;
        lock.unlock();
        changed_.notify_all();
        return false;
    }

private:
    struct Slot {
        std::deque<Chunk> chunks;
        bool done = false;
        std::exception_ptr error;
    };
    static constexpr std::size_t QueueChunks = 8;
    // Workers start a file while fewer chunks than this wait in all queues, and no further than
    // this many files ahead of the one being taken: far enough that the workers rarely wait for
    // the caller's pace, which drifts file by file, and memory stays bounded (a chunk is at most
    // ChunkSink's Events and ArenaBytes) whatever the files' sizes.
    static constexpr std::size_t ChunksAhead = 256;
    static constexpr std::size_t FilesAhead = 64;

    void Work() {
        YieldToTheCaller();
        for (;;) {
            std::size_t index = 0;
            {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] {
                    return stop_ || (next_ < taken_ + FilesAhead && queued_ < ChunksAhead);
                });
                if (stop_ || next_ >= files_.size()) {
                    return;
                }
                index = next_++;
                // Made when a worker starts the file and dropped once it is taken.
                slots_[index] = std::make_unique<Slot>();
            }
            Slot& slot = *slots_[index];
            ChunkSink sink([&](Chunk& chunk) {
                std::unique_lock lock(mutex_);
                changed_.wait(lock, [&] { return stop_ || slot.chunks.size() < QueueChunks; });
                if (stop_) {
                    throw Stopped{};
                }
                slot.chunks.push_back(std::move(chunk));
                ++queued_;
                chunk = Chunk();
                if (!spare_.empty()) {
                    chunk = std::move(spare_.back());
                    spare_.pop_back();
                }
                lock.unlock();
                changed_.notify_all();
            });
            std::exception_ptr error;
            try {
                FileParser parser(files_[index], settings_, sink);
                while (parser.Step()) {
                }
                sink.Deliver(true);
            } catch (const Stopped&) {
                return;
            } catch (...) {
                error = std::current_exception();
            }
            {
                std::lock_guard lock(mutex_);
                slot.done = true;
                slot.error = error;
            }
            changed_.notify_all();
        }
    }
    struct Stopped {};

    const std::vector<InputFile>& files_;
    const HourlySettings& settings_;
    std::vector<std::unique_ptr<Slot>> slots_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;   // the next file a worker takes
    std::size_t taken_ = 0;  // files the caller has finished
    std::size_t queued_ = 0; // chunks in all queues
    bool stop_ = false;
    std::vector<Chunk> spare_; // emptied chunks, their storage kept
    std::vector<std::thread> workers_;
};

// A chunk's events into the averager, in their order.
void Replay(const Chunk& chunk, const std::string& file, HourSink& sink) {
    const auto text = [&](const Event& e, std::size_t k) {
        return std::string_view(chunk.arena).substr(e.begin[k], e.size[k]);
    };
    for (const Event& e : chunk.events) {
        const Origin origin{&file, e.line};
        if (e.fault) {
            sink.Fault(origin, text(e, 0), text(e, 1));
            continue;
        }
        HourRecord r;
        r.station = text(e, 0);
        r.hour = e.hour;
        r.cells = e.cells;
        r.hasPublished = e.hasPublished;
        r.primaryPublished = e.primaryPublished;
        r.publishedAqi = text(e, 1);
        r.publishedPrimary = text(e, 2);
        sink.OnHour(r, origin);
    }
}

} // namespace

struct ParallelReader::State {
    State(const std::vector<InputFile>& files, const HourlySettings& settings, unsigned threads)
        : files(files), workers(files, settings, threads) {}
    const std::vector<InputFile>& files;
    Workers workers;
    Chunk chunk; // the one being replayed, handed back for reuse with the next
};

ParallelReader::ParallelReader(const std::vector<InputFile>& files, const HourlySettings& settings,
                               unsigned threads)
    : state_(std::make_unique<State>(files, settings, threads)) {}

ParallelReader::~ParallelReader() = default;

bool ParallelReader::Feed(std::size_t index, HourSink& sink) {
    if (!state_->workers.Next(index, state_->chunk)) {
        return false;
    }
    Replay(state_->chunk, state_->files[index].path, sink);
    return true;
}

} // namespace halvent::cli::hourly
