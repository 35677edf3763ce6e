#include "common/NameOrder.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace galvista {

namespace {

QLocale OrderLocale() {
    const QLocale locale;  // the user's, unless the program set another default
    return locale.language() == QLocale::C ? QLocale(QLocale::English, QLocale::UnitedStates)
                                           : locale;
}

QCollator MakeCollator(const QLocale& locale) {
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    collator.setIgnorePunctuation(false);
    return collator;
}

/// A collator per thread (a QCollator is not to be shared between threads), made again when the
/// default locale changes.
QCollator& Collator() {
    thread_local std::optional<std::pair<QLocale, QCollator>> cached;
    const QLocale locale;  // cheap: a shared copy of the default
    if (!cached || cached->first != locale) cached.emplace(locale, MakeCollator(OrderLocale()));
    return cached->second;
}

/// The first and the last character of the quicker order: the printable ASCII characters.
constexpr unsigned char kFirstAscii = 0x20, kLastAscii = 0x7E;

/// A weight for every printable ASCII character in one locale's order, from 1 up, equal for the
/// characters the order takes as equal ('a' and 'A'), 0 for every other byte; usable when names
/// of those characters alone compare as their weights do, one character after the other, a
/// shorter name first where one begins the other.
struct AsciiWeights {
    QLocale locale;
    std::array<uint8_t, 256> weight{};
    bool usable = false;
};

int CompareByWeights(const AsciiWeights& w, std::string_view x, std::string_view y) {
    const size_t n = std::min(x.size(), y.size());
    for (size_t k = 0; k < n; ++k) {
        const uint8_t a = w.weight[uint8_t(x[k])];
        const uint8_t b = w.weight[uint8_t(y[k])];
        if (a != b) return a < b ? -1 : 1;
    }
    return x.size() == y.size() ? 0 : x.size() < y.size() ? -1 : 1;
}

std::shared_ptr<const AsciiWeights> MakeWeights(const QLocale& locale) {
    auto w = std::make_shared<AsciiWeights>();
    w->locale = locale;
    const QCollator collator = MakeCollator(locale);
    std::vector<char> chars;
    for (int c = kFirstAscii; c <= kLastAscii; ++c) chars.push_back(char(c));
    auto text = [](char c) { return QString(QChar(uchar(c))); };
    std::stable_sort(chars.begin(), chars.end(),
                     [&](char a, char b) { return collator.compare(text(a), text(b)) < 0; });
    uint8_t weight = 1;
    for (size_t k = 0; k < chars.size(); ++k) {
        if (k > 0 && collator.compare(text(chars[k - 1]), text(chars[k])) != 0) ++weight;
        w->weight[uint8_t(chars[k])] = weight;
    }
    // Every name of no, one and two such characters, in the order the weights give: the
    // collator must agree on each neighbouring pair, equal where the weights are. Letters that
    // pair up or stand for two, and characters the order passes over, all show here.
    std::vector<std::string> names{std::string()};
    for (int a = kFirstAscii; a <= kLastAscii; ++a) {
        names.push_back(std::string(1, char(a)));
        for (int b = kFirstAscii; b <= kLastAscii; ++b) names.push_back({char(a), char(b)});
    }
    std::sort(names.begin(), names.end(), [&](const std::string& x, const std::string& y) {
        return CompareByWeights(*w, x, y) < 0;
    });
    QString before;
    for (size_t k = 0; k < names.size(); ++k) {
        const QString now = QString::fromLatin1(names[k].data(), qsizetype(names[k].size()));
        if (k > 0) {
            const int byWeights = CompareByWeights(*w, names[k - 1], names[k]);
            const int byCollator = collator.compare(before, now);
            if (byWeights == 0 ? byCollator != 0 : byCollator >= 0) return w;
        }
        before = now;
    }
    w->usable = true;
    return w;
}

/// The weights made so far, for every locale asked for in this process.
std::mutex weightsLock;
std::vector<std::shared_ptr<const AsciiWeights>>& MadeWeights() {
    static std::vector<std::shared_ptr<const AsciiWeights>> made;
    return made;
}

std::shared_ptr<const AsciiWeights> WeightsFor(const QLocale& locale) {
    const std::lock_guard<std::mutex> hold(weightsLock);
    for (const auto& w : MadeWeights()) {
        if (w->locale == locale) return w;
    }
    return nullptr;
}

bool AllPrintableAscii(const std::vector<std::string_view>& names) {
    for (const std::string_view name : names) {
        for (const char c : name) {
            if (uint8_t(c) < kFirstAscii || uint8_t(c) > kLastAscii) return false;
        }
    }
    return true;
}

/// The order by weights: each name's weights written out once, the first sixteen also packed
/// into two numbers (a name shorter than that gives zeros, which no character weighs), so that
/// most comparisons are one or two.
std::vector<uint32_t> OrderByWeights(const AsciiWeights& w,
                                     const std::vector<std::string_view>& utf8) {
    struct Key {
        uint64_t head[2];
        uint32_t index;
    };
    constexpr size_t kPacked = 16;
    size_t total = 0;
    for (const std::string_view name : utf8) total += name.size();
    std::string weights(total, '\0');
    std::vector<size_t> at(utf8.size());
    std::vector<Key> keys(utf8.size());
    size_t offset = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const std::string_view name = utf8[i];
        at[i] = offset;
        for (const char c : name) weights[offset++] = char(w.weight[uint8_t(c)]);
        Key& key = keys[i];
        key.index = uint32_t(i);
        for (size_t half = 0; half < 2; ++half) {
            uint64_t packed = 0;
            for (size_t k = half * 8; k < half * 8 + 8; ++k)
                packed = (packed << 8) | (k < name.size() ? uint8_t(weights[at[i] + k]) : 0);
            key.head[half] = packed;
        }
    }
    std::sort(keys.begin(), keys.end(), [&](const Key& x, const Key& y) {
        if (x.head[0] != y.head[0]) return x.head[0] < y.head[0];
        if (x.head[1] != y.head[1]) return x.head[1] < y.head[1];
        const std::string_view a = utf8[x.index];
        const std::string_view b = utf8[y.index];
        // Equal heads: both names are as long, or both go on past the sixteenth character.
        if (a.size() > kPacked && b.size() > kPacked) {
            const size_t n = std::min(a.size(), b.size()) - kPacked;
            const int c = std::memcmp(weights.data() + at[x.index] + kPacked,
                                      weights.data() + at[y.index] + kPacked, n);
            if (c != 0) return c < 0;
            if (a.size() != b.size()) return a.size() < b.size();
        }
        return a < b;
    });
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].index;
    return order;
}

}  // namespace

void PrepareNameOrder() {
    const QLocale locale = OrderLocale();
    if (WeightsFor(locale)) return;
    std::shared_ptr<const AsciiWeights> made = MakeWeights(locale);
    const std::lock_guard<std::mutex> hold(weightsLock);
    for (const auto& w : MadeWeights()) {
        if (w->locale == locale) return;
    }
    MadeWeights().push_back(std::move(made));
}

std::vector<uint32_t> ListOrder(const std::vector<const QString*>& text,
                                const std::vector<std::string_view>& utf8) {
    const std::shared_ptr<const AsciiWeights> weights = WeightsFor(OrderLocale());
    if (weights && weights->usable && AllPrintableAscii(utf8))
        return OrderByWeights(*weights, utf8);
    // One sort key per name rather than a collation in every comparison: folders hold thousands
    // of names.
    QCollator& collator = Collator();
    std::vector<std::pair<QCollatorSortKey, uint32_t>> keys;
    keys.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
        keys.emplace_back(collator.sortKey(*text[i]), uint32_t(i));
    std::sort(keys.begin(), keys.end(), [&utf8](const auto& x, const auto& y) {
        const int c = x.first.compare(y.first);
        if (c != 0) return c < 0;
        return utf8[x.second] < utf8[y.second];
    });
    std::vector<uint32_t> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) order[i] = keys[i].second;
    return order;
}

QCollator NameCollator() {
    return MakeCollator(OrderLocale());
}

bool NameLess(const QString& a, const QString& b) {
    const int c = Collator().compare(a, b);
    if (c != 0) return c < 0;
    return a.toUtf8() < b.toUtf8();
}

void SortNames(QStringList& names) {
    std::vector<QByteArray> bytes;
    bytes.reserve(size_t(names.size()));
    std::vector<const QString*> text;
    std::vector<std::string_view> utf8;
    for (const QString& name : names) {
        bytes.push_back(name.toUtf8());
        text.push_back(&name);
    }
    for (const QByteArray& b : bytes) utf8.emplace_back(b.constData(), size_t(b.size()));
    QStringList sorted;
    sorted.reserve(names.size());
    for (const uint32_t i : ListOrder(text, utf8)) sorted.push_back(names[qsizetype(i)]);
    names = std::move(sorted);
}

}  // namespace galvista
