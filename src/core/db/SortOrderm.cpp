/*
 * Orders sort values across JSON types: the kind ranks first, then values of the same kind compare
 * by a rule for that kind, with arrays compared element by element through recursion.
 */
#include "db/SortOrderm.h"

#include "utils/Json.h"

namespace {

int kindRank(const Json* v) {
    // A missing field and an explicit null share rank 0 and compare equal.
    if (!v || v->is_null()) return 0;
    if (v->is_boolean()) return 1;
    if (v->is_number()) return 2;
    if (v->is_string()) return 3;
    if (v->is_array()) return 4;
    if (v->is_object()) return 5;
    return 6;
}

// Every uint64 and int64 fits in 128 bits, so 2^63 (unsigned) sorts above -1 (signed) with no
// overflow.
__int128 wideInt(const Json& v) {
    return v.is_number_unsigned() ? static_cast<__int128>(v.get<uint64_t>())
                                  : static_cast<__int128>(v.get<int64_t>());
}

template <class T>
int threeWay(const T& a, const T& b) {
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

int SortOrderm::compareValues(const Json* a, const Json* b) {
    const int ra = kindRank(a);
    const int rb = kindRank(b);
    if (ra != rb) return threeWay(ra, rb);
    switch (ra) {
        case 1:
            return threeWay(a->get<bool>(), b->get<bool>());
        case 2:
            // A real on either side switches both to double: 2 against 2.5 compares 2.0 < 2.5.
            if (a->is_number_float() || b->is_number_float())
                return threeWay(a->get<double>(), b->get<double>());
            return threeWay(wideInt(*a), wideInt(*b));
        case 3:
            // Texts compare by UTF-16 code units, the same order as record keys.
            return threeWay(json::toQString(a->get_ref<const std::string&>()),
                            json::toQString(b->get_ref<const std::string&>()));
        case 4: {
            const size_t n = std::min(a->size(), b->size());
            for (size_t i = 0; i < n; ++i)
                if (int c = compareValues(&(*a)[i], &(*b)[i])) return c;
            // After a shared prefix the shorter list comes first, so [1] sorts before [1,0].
            return threeWay(a->size(), b->size());
        }
        case 6:
            return threeWay(a->get_binary(), b->get_binary());
        // Objects have no rule of their own and all compare equal to each other.
        default:
            return 0;
    }
}
