/*
 * Loads textures, atlases, texts and sounds by address and shares one reference-counted asset per
 * kind and address. Load looks in entries_ first; on a miss it adds an entry, has a worker read
 * the files, and builds the asset once the coroutine resumes. Workers touch the Job and no loader
 * state, since entries_ has no lock. Overlapping loads of one asset wait on the entry's ready
 * source. Release lowers the count but keeps the asset cached until UnloadUnusedAssets drops it.
 */
#include "engine/storage/AssetLoader.h"

#include "engine/core/Engine.h"
#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/StringUtil.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/storage/Audio.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace glint {

namespace {

// A few threads for file reads and decoding, so that many loads at once do not make many threads.
class Workers {
public:
    Workers() {
        // hardware_concurrency may return 0 when the count is unknown, and the clamp turns that
        // into 1 thread; 16 cores give 4.
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] { Loop(); });
    }
    // Jobs already running are finished, because join waits for them, but jobs still in the queue
    // are dropped. stop_ is set under the mutex so that a thread about to wait can't miss the
    // wake-up.
    ~Workers() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        cv_.notify_all();
        for (auto& t : threads_)
            t.join();
    }
    void Post(std::function<void()> job) {
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(job));
        }
        cv_.notify_one();
    }

private:
    void Loop() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(mutex_);
                // The predicate handles spurious wake-ups and jobs posted before this thread began
                // to wait.
                cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
                if (stop_)
                    return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
            }
            // The job runs after the lock is released, so other workers can take jobs meanwhile.
            // It must not throw, as an exception leaving a thread ends the program; RunBackground
            // catches them inside the job.
            job();
        }
    }
    std::mutex mutex_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stop_ = false;
};

Workers& Pool() {
    // Created at first use, so a program whose loads run inline starts no threads.
    static Workers w;
    return w;
}

// What a worker hands back to the main thread.
struct Job {
    // Set last by the worker. The atomic store makes the other fields visible to the thread that
    // sees true, so they need no lock but must not be read earlier.
    std::atomic<bool> done{false};
    std::vector<uint8_t> bytes, index;
    PngImage image;
    std::exception_ptr error;
};

// A missing file and an unreadable one both give NotFound, with different messages. The text in
// what is the address the caller used, for the message.
std::vector<uint8_t> ReadOrThrow(const std::string& path, std::string_view what) {
    if (!FileExists(path))
        throw AssetError(AssetError::Kind::NotFound, fmt::format("{}: no file {}", what, path));
    auto bytes = ReadBinaryFile(path);
    if (!bytes)
        throw AssetError(AssetError::Kind::NotFound, fmt::format("{}: cannot read {}", what, path));
    return std::move(*bytes);
}

void DecodePng(Job& job, const std::string& what, const PngLimits* limits) {
    std::string err;
    if (!PngCodec::Decode(job.bytes.data(), job.bytes.size(), job.image, &err, std::nullopt, limits))
        throw AssetError(AssetError::Kind::BadData, fmt::format("{}: not a usable PNG: {}", what, err));
    // The compressed bytes are freed once decoded, so the job doesn't hold both copies until the
    // main thread takes the image.
    job.bytes.clear();
    job.bytes.shrink_to_fit();
}

// Swaps the extension for .json: "ui/icons.png" gives "ui/icons.json". A dot before the last slash
// belongs to a folder, so "v1.2/icons" gives "v1.2/icons.json".
std::string AtlasIndexPath(const std::string& imagePath) {
    auto dot = imagePath.find_last_of('.');
    auto slash = imagePath.find_last_of('/');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return imagePath + ".json";
    return imagePath.substr(0, dot) + ".json";
}

// Shared by every loader in the process, and it covers LoadTextureFromFile too. Inline loads are
// not counted.
std::atomic<int> backgroundInFlight{0};

// Counts a background load from its posting until the frame loop has taken its result.
struct InFlight {
    InFlight() { backgroundInFlight.fetch_add(1); }
    ~InFlight() { backgroundInFlight.fetch_sub(1); }
    InFlight(const InFlight&) = delete;
    InFlight& operator=(const InFlight&) = delete;
};

// Runs the work on a worker and waits in the frame loop; inline when there is no frame loop.
Task<void> RunBackground(std::shared_ptr<Job> job, std::function<void(Job&)> work) {
    // The closure owns a share of the job, so a worker can still write its result if the waiting
    // coroutine is gone.
    auto run = [job, work = std::move(work)] {
        try {
            work(*job);
        } catch (...) {
            // An exception can't cross threads by itself; it is stored here and rethrown below in
            // the coroutine.
            job->error = std::current_exception();
        }
        job->done = true;
    };
    if (!Engine::Current()) {
        run();
    } else {
        // A local of the coroutine, so the count falls when this block is left, including by an
        // exception.
        InFlight counted;
        Pool().Post(std::move(run));
        // Named: g++ 12 destroys class prvalues of a co_await operand twice.
        std::function<bool()> finished = [job] { return job->done.load(); };
        auto wait = Tasks::WaitUntil(finished);
        co_await wait;
    }
    if (job->error)
        std::rethrow_exception(job->error);
}

std::shared_ptr<Texture2D> MakeTexture(PngImage& img, const std::string& name) {
    auto tex = Texture2D::Create(img.width, img.height, img.format, false);
    // Create returns an empty texture for a size it refuses. The byte count then doesn't match, so
    // this one test catches both bad sizes and bad pixel data.
    if (!tex || !tex->LoadRawTextureData(img.pixels))
        throw AssetError(AssetError::Kind::BadData,
                         fmt::format("{}: cannot make a {}x{} texture", name, img.width, img.height));
    tex->name = name;
    return tex;
}

// The committed atlases index sprites by name in an object; the atlas wants a list.
std::string NormalizeAtlasIndex(const std::vector<uint8_t>& bytes, const std::string& what) {
    // The last argument turns off parse exceptions; bad JSON comes back as a discarded value and
    // is reported as BadData.
    auto j = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        throw AssetError(AssetError::Kind::BadData, fmt::format("{}: the atlas index is not a JSON object", what));
    auto it = j.find("sprites");
    if (it != j.end() && it->is_object()) {
        // Turns {"coin": {"x": 0}} into [{"x": 0, "name": "coin"}]. The list is built apart
        // because the loop still iterates over the object it will replace.
        nlohmann::json list = nlohmann::json::array();
        for (auto& [name, s] : it->items()) {
            nlohmann::json e = s;
            // The key wins over a "name" inside the entry. An entry that isn't an object is passed
            // on as it stands, since it can't take a name.
            if (e.is_object())
                e["name"] = name;
            list.push_back(std::move(e));
        }
        *it = std::move(list);
    }
    return j.dump();
}

std::string FilePathOfUri(std::string_view uri) {
    std::string_view rest = uri;
    if (rest.rfind("file://", 0) == 0) {
        rest.remove_prefix(7);
        // Ten characters are matched but nine removed, so the slash that starts the absolute path
        // stays.
        if (rest.rfind("localhost/", 0) == 0)
            rest.remove_prefix(9);
    }
    std::string path;
    for (size_t i = 0; i < rest.size(); ++i) {
        // An incomplete or non-hex escape such as "%zz" is kept literally.
        if (rest[i] == '%' && i + 2 < rest.size()) {
            int hi = str::HexDigit(rest[i + 1]), lo = str::HexDigit(rest[i + 2]);
            if (hi >= 0 && lo >= 0) {
                path += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        path += rest[i];
    }
    if (path.empty() || path[0] != '/' || path.find('\0') != std::string::npos)
        throw AssetError(AssetError::Kind::BadAddress, fmt::format("{} is not a file address", uri));
    return path;
}

const char* KindName(AssetLoader::Kind k) {
    switch (k) {
        case AssetLoader::Kind::Texture:
            return "texture";
        case AssetLoader::Kind::Atlas:
            return "atlas";
        case AssetLoader::Kind::Text:
            return "text";
        case AssetLoader::Kind::Audio:
            return "audio";
    }
    return "?";
}

}  // namespace

// One cached asset, or one still being loaded. Coroutines hold it by shared_ptr, so it outlives
// its removal from entries_ while they use it.
struct AssetLoader::Entry {
    std::string address;
    Kind kind;
    // The type is erased here; the typed Load functions cast it back, which is valid because the
    // cache key contains the kind.
    std::shared_ptr<void> asset;
    // Stays 0 while loading, so code that looks for unused entries must test loading as well.
    int refs = 0;
    bool loading = true;
    TaskCompletionSource<void> ready;
};

AssetLoader::AssetLoader(std::string root) : alive_(std::make_shared<bool>(true)) {
    SetRoot(std::move(root));
}

void AssetLoader::SetRoot(std::string root) {
    root_ = std::move(root);
    // Trailing slashes go because ResolvePath adds its own; a root of "/" alone is kept.
    while (root_.size() > 1 && root_.back() == '/')
        root_.pop_back();
}

// Fails the unfinished entries so that loads waiting on them wake up with an error. The load that
// does the work notices through its weak pointer to alive_.
AssetLoader::~AssetLoader() {
    for (auto& [key, e] : entries_)
        if (e->loading)
            e->ready.TrySetException(std::make_exception_ptr(
                AssetError(AssetError::Kind::NotFound, e->address + ": the asset loader was destroyed")));
}

AssetLoader& AssetLoader::Main() {
    static AssetLoader loader(GLINT_ASSETS_DIR);
    return loader;
}

// Maps an address to a path under the root: with root "data", both "Assets/ui/a.png" and
// "ui/a.png" give "data/ui/a.png". Throws BadAddress for anything that doesn't name a plain
// relative path.
std::string AssetLoader::ResolvePath(std::string_view address) const {
    std::string_view rel = address;
    if (rel.rfind("Assets/", 0) == 0)
        rel.remove_prefix(7);
    auto bad = [&](const char* why) {
        return AssetError(AssetError::Kind::BadAddress, fmt::format("bad asset address \"{}\": {}", address, why));
    };
    if (rel.empty())
        throw bad("empty");
    if (rel.front() == '/')
        throw bad("absolute paths are not addresses");
    if (rel.find('\0') != std::string_view::npos || rel.find('\\') != std::string_view::npos)
        throw bad("a forbidden character");
    size_t start = 0;
    // The <= matters for a trailing slash: "ui/" has size 3, and the pass with start = 3 finds the
    // empty last part and refuses it.
    while (start <= rel.size()) {
        size_t end = rel.find('/', start);
        if (end == std::string_view::npos)
            end = rel.size();
        std::string_view part = rel.substr(start, end - start);
        if (part.empty() || part == "." || part == "..")
            throw bad("empty, '.' or '..' path parts");
        start = end + 1;
    }
    return root_ + "/" + std::string(rel);
}

bool AssetLoader::Exists(std::string_view address) const {
    try {
        return FileExists(ResolvePath(address));
    } catch (const AssetError&) {
        return false;
    }
}

Task<std::shared_ptr<void>> AssetLoader::Load(Kind kind, std::string address) {
    // The kind is part of the key, so one address loaded both as text and as a texture makes two
    // entries.
    const std::string key = std::string(KindName(kind)) + ":" + address;
    // This coroutine may resume after the loader is destroyed. The weak pointer expires then, and
    // it must be checked after a wait before a member is used.
    std::weak_ptr<bool> alive = alive_;
    if (auto it = entries_.find(key); it != entries_.end()) {
        std::shared_ptr<Entry> e = it->second;
        if (e->loading) {
            auto ready = e->ready.task();
            co_await ready;  // rethrows the load's failure
            if (alive.expired())
                throw AssetError(AssetError::Kind::NotFound, address + ": the asset loader was destroyed");
        }
        // The reference is taken after the wait, so a load that failed leaves no count behind.
        ++e->refs;
        co_return e->asset;
    }

    // Resolved before the entry is added, so a bad address throws without leaving an entry stuck
    // in loading.
    const std::string path = ResolvePath(address);
    auto e = std::make_shared<Entry>();
    e->address = address;
    e->kind = kind;
    // Added before the first suspension, so an overlapping load finds it and waits instead of
    // reading the file again.
    entries_[key] = e;

    auto job = std::make_shared<Job>();
    // Captures copies and not the loader, because it may run on another thread after the loader is
    // gone.
    std::function<void(Job&)> work = [kind, path, address](Job& j) {
        j.bytes = ReadOrThrow(path, address);
        if (kind == Kind::Texture)
            DecodePng(j, address, nullptr);
        if (kind == Kind::Atlas)
            j.index = ReadOrThrow(AtlasIndexPath(path), address);
    };
    std::shared_ptr<void> asset;
    try {
        auto background = RunBackground(job, work);
        co_await background;
        if (alive.expired())
            throw AssetError(AssetError::Kind::NotFound, address + ": the asset loader was destroyed");
        switch (kind) {
            case Kind::Texture:
                asset = MakeTexture(job->image, address);
                break;
            case Kind::Atlas: {
                auto atlas = std::make_shared<SpriteAtlas>();
                atlas->name = address;
                std::string err;
                // The worker only read the atlas files; the image is handed over here still as PNG
                // bytes, after the index is brought into list form.
                if (!atlas->LoadPacked(job->bytes, NormalizeAtlasIndex(job->index, address), &err))
                    throw AssetError(AssetError::Kind::BadData, fmt::format("{}: {}", address, err));
                asset = atlas;
                break;
            }
            case Kind::Text:
                asset = std::make_shared<TextAsset>(address, std::move(job->bytes));
                break;
            case Kind::Audio: {
                auto clip = AudioClip::FromMemory(job->bytes, address);
                if (!clip)
                    throw AssetError(AssetError::Kind::BadData,
                                     fmt::format("{}: not a playable sound (or no audio device)", address));
                asset = clip;
                break;
            }
        }
    } catch (...) {
        // A failed load isn't cached, so the next call tries again. The identity test keeps a
        // newer entry under the same key from being erased.
        if (!alive.expired()) {
            auto it = entries_.find(key);
            if (it != entries_.end() && it->second == e)
                entries_.erase(it);
        }
        e->loading = false;
        auto ready = e->ready.task();
        // Wakes the overlapping loads with the same failure. The Try form is needed because the
        // loader's destructor may already have completed this source.
        e->ready.TrySetException(std::current_exception());
        try {
            ready.Result();  // observed here: the caller gets the failure, no need to log it again
        } catch (...) {
        }
        throw;
    }
    // The asset and the loading flag are set before ready completes, since the waiting loads read
    // e->asset as soon as they resume.
    e->asset = std::move(asset);
    e->loading = false;
    e->refs += 1;
    e->ready.TrySetResult();  // overlapping loads take their references as they resume
    co_return e->asset;
}

int AssetLoader::BackgroundLoadsInFlight() {
    return backgroundInFlight.load();
}

Task<std::shared_ptr<Texture2D>> AssetLoader::LoadTexture(std::string address) {
    auto load = Load(Kind::Texture, std::move(address));
    std::shared_ptr<void> asset = co_await load;
    co_return std::static_pointer_cast<Texture2D>(asset);
}

Task<std::shared_ptr<SpriteAtlas>> AssetLoader::LoadSpriteAtlas(std::string address) {
    auto load = Load(Kind::Atlas, std::move(address));
    std::shared_ptr<void> asset = co_await load;
    co_return std::static_pointer_cast<SpriteAtlas>(asset);
}

Task<std::shared_ptr<TextAsset>> AssetLoader::LoadText(std::string address) {
    auto load = Load(Kind::Text, std::move(address));
    std::shared_ptr<void> asset = co_await load;
    co_return std::static_pointer_cast<TextAsset>(asset);
}

Task<std::shared_ptr<AudioClip>> AssetLoader::LoadAudioClip(std::string address) {
    auto load = Load(Kind::Audio, std::move(address));
    std::shared_ptr<void> asset = co_await load;
    co_return std::static_pointer_cast<AudioClip>(asset);
}

// Finds the entry by pointer with a linear search. After two loads, two releases succeed and a
// third logs a warning and returns false, as does a null pointer. At count 0 the asset stays
// cached, and a later Load reuses it.
bool AssetLoader::Release(const void* asset) {
    if (asset)
        for (auto& [key, e] : entries_)
            if (!e->loading && e->asset.get() == asset) {
                if (e->refs <= 0)
                    break;
                --e->refs;
                return true;
            }
    Log::Warning("asset release of an object that is not loaded (or released once too often)");
    return false;
}

// A result of 0 means either an unknown asset or a cached one that nobody holds a reference to.
int AssetLoader::RefCount(const void* asset) const {
    for (auto& [key, e] : entries_)
        if (!e->loading && e->asset.get() == asset)
            return e->refs;
    return 0;
}

size_t AssetLoader::cachedCount() const {
    size_t n = 0;
    for (auto& [key, e] : entries_)
        if (!e->loading)
            ++n;
    return n;
}

int AssetLoader::UnloadUnusedAssets() {
    int n = 0;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // Entries still loading also have 0 references and must stay, or overlapping loads would
        // no longer find them. Dropping an entry gives up the cache's share; an asset someone
        // still holds by shared_ptr lives on.
        if (!it->second->loading && it->second->refs <= 0) {
            it = entries_.erase(it);
            ++n;
        } else {
            ++it;
        }
    }
    if (n)
        Log::InfoF("unloaded {} unused assets", n);
    return n;
}

// Bypasses entries_: each call reads and decodes the file anew, and the result has no count and
// needs no Release. No member is used after the wait, so the loader may be gone by then.
Task<std::shared_ptr<Texture2D>> AssetLoader::LoadTextureFromFile(std::string uri, PngLimits limits) {
    const std::string path = FilePathOfUri(uri);
    auto job = std::make_shared<Job>();
    std::function<void(Job&)> work = [path, uri, limits](Job& j) {
        j.bytes = ReadOrThrow(path, uri);
        DecodePng(j, uri, &limits);
    };
    auto background = RunBackground(job, work);
    co_await background;
    co_return MakeTexture(job->image, uri);
}

}  // namespace glint
