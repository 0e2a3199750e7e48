// The whole-translation facts the writer needs, gathered in one pass over the triads and one
// over the postfix stream, with the checks that keep the writer inside the tables.
#include "native/shape.h"

#include "native/names.h"

namespace native {

// Status 2 marks the failure as the translator's own, in contrast to undefinedcall, which blames
// the source with 1.
Refusal notours(const std::string& where) {
    return {
        "cannot build the program: the translation has a form the program writer does not "
        "take (" +
            where + ")",
        2};
}

// Guards every use of e.index as a subscript of table 3 or 4; the negative test comes first
// because the cast would turn -1 into a huge number.
bool isvalue(const Input& in, lexref e) {
    if (e.index < 0) return false;
    if (e.table == 3) return static_cast<std::size_t>(e.index) < in.tab3.size();
    if (e.table == 4) return static_cast<std::size_t>(e.index) < in.tab4.size();
    return false;
}

std::int32_t lineat(const Input& in, std::int64_t p) {
    if (p < 0 || static_cast<std::size_t>(p) >= in.postfixline.size()) return 0;
    return in.postfixline[static_cast<std::size_t>(p)];
}

// Works in stages that build on each other: triadof is filled for all triads before operands are
// checked against it, and labels come last. After a refusal the shape is only partly filled and
// must not be used.
std::optional<Refusal> makeshape(const Input& in, Shape& shape) {
    std::size_t n3 = in.tab3.size(), nlex = in.lexemes.size();
    shape.triadof.assign(n3, -1);
    auto lexat = [&](std::int32_t pos) {
        // A position outside the stream yields table -1, which no check below accepts, so a bad
        // position ends in a refusal instead of a read out of bounds.
        return pos >= 0 && static_cast<std::size_t>(pos) < nlex
                   ? in.lexemes[static_cast<std::size_t>(pos)]
                   : lexref{-1, 0};
    };
    for (std::size_t k = 0; k < in.triads.size(); ++k) {
        const triad& d = in.triads[k];
        lexref r = lexat(d.result);
        if (r.table != 3 || !isvalue(in, r) || !isarithop(lexat(d.op)))
            return notours("triad " + std::to_string(k));
        // If two triads name the same result, the later one stays.
        shape.triadof[static_cast<std::size_t>(r.index)] = static_cast<std::int32_t>(k);
    }
    for (std::size_t k = 0; k < in.triads.size(); ++k) {
        for (std::int32_t pos : {in.triads[k].left, in.triads[k].right}) {
            lexref v = lexat(pos);
            if (!isvalue(in, v)) return notours("triad " + std::to_string(k));
            // An operand's own triad comes first: the code of a triad never reaches itself.
            if (v.table == 3 &&
                shape.triadof[static_cast<std::size_t>(v.index)] >= static_cast<std::int32_t>(k))
                return notours("triad " + std::to_string(k));
        }
    }
    std::size_t len = in.postfix.size();
    shape.funchead.assign(n3, -1);
    // Entry numbers count from 1, and a jump may go just past the last entry: with 5 entries, 1 to
    // 6 are valid, so 7 flags are needed, flag 0 staying unused.
    shape.target.assign(len + 2, false);
    for (std::size_t p = 0; p < len; ++p) {
        lexref e = in.postfix[p];
        if (e.table == 0 && e.index >= 1 && static_cast<std::size_t>(e.index) <= len + 1)
            shape.target[static_cast<std::size_t>(e.index)] = true;
        if (isrow(e, ROW_MAINF) && shape.mainpos < 0) shape.mainpos = static_cast<std::int64_t>(p);
        bool head = isfunchead(in, static_cast<std::int64_t>(p));
        if (head && p + 1 < len && in.postfix[p + 1].table == 3 && isvalue(in, in.postfix[p + 1])) {
            auto& first = shape.funchead[static_cast<std::size_t>(in.postfix[p + 1].index)];
            // A second head for the same name leaves the first position in place.
            if (first < 0) first = static_cast<std::int64_t>(p);
        }
    }
    shape.data.resize(n3);
    // Needs the finished triadof, which decides between the "t_" and "v_" prefix.
    for (std::size_t i = 0; i < n3; ++i)
        shape.data[i] = varlabel(in, static_cast<std::int32_t>(i), shape.triadof[i] >= 0);
    return std::nullopt;
}

// Looks for a ROW_PRI entry, a table-3 name and ROW_PER in a row, hence the start at 2. Relies on
// funchead as makeshape sized it, one element per table-3 entry.
std::optional<Refusal> undefinedcall(const Input& in, const Shape& shape) {
    for (std::size_t p = 2; p < in.postfix.size(); ++p) {
        lexref name = in.postfix[p - 1];
        if (!isrow(in.postfix[p], ROW_PER) || !isrow(in.postfix[p - 2], ROW_PRI) ||
            !isvalue(in, name) || name.table != 3)
            continue;
        if (shape.funchead[static_cast<std::size_t>(name.index)] >= 0) continue;
        return Refusal{"line " + std::to_string(lineat(in, static_cast<std::int64_t>(p) - 1)) +
                           ": '" + shownname(in.tab3[static_cast<std::size_t>(name.index)].name) +
                           "' is called but not defined",
                       1};
    }
    return std::nullopt;
}

}  // namespace native
