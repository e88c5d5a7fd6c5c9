/*
 * Turns the text of an expression into a tree of shared, constant nodes and computes its value
 * against a variable store. The parser holds one token at a time: advance() cuts the next one out
 * of the text, and a chain of functions, one per precedence level, calls the next tighter level
 * and joins the operands through node(). The first failure stays in m_error until parse_all()
 * hands out either a tree or a reason. Evaluation then recurses over the finished tree, whose
 * height the depth and node limits bound.
 */
#include "narrova/timeline/expression.h"

#include <charconv>
#include <cmath>

#include "narrova/runtime/variable_store.h"

namespace narrova {

using engine::Value;

namespace {

// Deep enough for any condition a writer composes, shallow enough that a
// hostile line of brackets cannot exhaust the stack.
constexpr int MAX_DEPTH = 64;
// Counts the operators made by node(); literals, names and brackets are free. An expression with
// 256 operators parses, and the 257th fails.
constexpr int MAX_NODES = 256;

// Bytes from 0x80 up count as word bytes, so UTF-8 names pass without being decoded: 好 is the
// three bytes E5 A5 BD. The parameter must be unsigned, as a signed char could never reach 0x80.
bool is_word_byte(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c >= 0x80;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// `text` holds the spelling of a number, word or symbol, and for Text the content with its escapes
// resolved. End is the default kind, so assigning `{}` resets the token to "no more input".
struct Token {
    enum Kind { End, Number, Text, Word, Symbol } kind { End };
    std::string text;
    Value number;
};

class ExpressionParser {
public:
    // Loads the first token, because the parse functions expect m_token to be filled already. The
    // text is kept as a view and must outlive the parser.
    explicit ExpressionParser(std::string_view text) : m_text(text) { advance(); }

    ExpressionPtr parse_all(std::string& error) {
        auto result = parse_or(0);
        // "a b" parses as the name a and leaves b in m_token. Without this test the rest of the
        // line would be dropped silently.
        if (result && m_token.kind != Token::End)
            fail("unexpected '" + m_token.text + "'");
        // A tree alone does not mean success: "1.2.3" yields a number token and so a literal, and
        // the failure shows only in m_error.
        if (!m_error.empty()) {
            error = m_error;
            return nullptr;
        }
        return result;
    }

private:
    // The first reason wins, since later ones are often mere consequences of it.
    void fail(std::string reason) {
        if (m_error.empty())
            m_error = std::move(reason);
    }

    bool at_symbol(std::string_view s) const { return m_token.kind == Token::Symbol && m_token.text == s; }
    bool at_word(std::string_view s) const { return m_token.kind == Token::Word && m_token.text == s; }

    // Replaces m_token and leaves m_pos just behind it. At the end of the text the token is End,
    // however often this is called. A bad token is reported through fail(), but a token is still
    // produced.
    void advance() {
        while (m_pos < m_text.size() && (m_text[m_pos] == ' ' || m_text[m_pos] == '\t'))
            ++m_pos;
        m_token = {};
        if (m_pos >= m_text.size())
            return;
        char c = m_text[m_pos];
        if (is_digit(c) || (c == '.' && m_pos + 1 < m_text.size() && is_digit(m_text[m_pos + 1]))) {
            size_t start = m_pos;
            bool real = false;
            // Takes the whole run of digits and dots, so "1.2.3" is refused as one bad number.
            // Exponents are not part of it: "1e5" gives the number 1 and the word e5, which
            // parse_all() then rejects.
            while (m_pos < m_text.size() && (is_digit(m_text[m_pos]) || m_text[m_pos] == '.')) {
                real |= m_text[m_pos] == '.';
                ++m_pos;
            }
            auto digits = m_text.substr(start, m_pos - start);
            m_token.kind = Token::Number;
            m_token.text = std::string(digits);
            if (real) {
                double d = 0;
                auto r = std::from_chars(digits.data(), digits.data() + digits.size(), d);
                if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
                    fail("bad number '" + m_token.text + "'");
                m_token.number = d;
            } else {
                int64_t i = 0;
                auto r = std::from_chars(digits.data(), digits.data() + digits.size(), i);
                // A whole number beyond the int64 range becomes a real: 9223372036854775808 is
                // stored as a double.
                if (r.ec == std::errc::result_out_of_range) {
                    double d = 0;
                    std::from_chars(digits.data(), digits.data() + digits.size(), d);
                    m_token.number = d;
                } else {
                    m_token.number = i;
                }
            }
            return;
        }
        if (c == '"' || c == '\'') {
            char quote = c;
            ++m_pos;
            std::string text;
            while (m_pos < m_text.size() && m_text[m_pos] != quote) {
                if (m_text[m_pos] == '\\' && m_pos + 1 < m_text.size()) {
                    char e = m_text[m_pos + 1];
                    // \n and \t are translated, and any other escaped character stands for itself,
                    // which is how a quote gets into text delimited by the same quote.
                    text += e == 'n' ? '\n' : e == 't' ? '\t' : e;
                    m_pos += 2;
                    continue;
                }
                text += m_text[m_pos++];
            }
            if (m_pos >= m_text.size())
                fail("unterminated text");
            else
                ++m_pos;
            m_token.kind = Token::Text;
            m_token.text = std::move(text);
            return;
        }
        if (is_word_byte(static_cast<unsigned char>(c))) {
            size_t start = m_pos;
            // In "a." the dot has no word byte after it, so the word ends at "a" and the dot then
            // fails as an unexpected character.
            while (m_pos < m_text.size()) {
                unsigned char b = static_cast<unsigned char>(m_text[m_pos]);
                // A dot joins the words of a dotted name, but only between words.
                if (b == '.' && m_pos + 1 < m_text.size() && is_word_byte(static_cast<unsigned char>(m_text[m_pos + 1]))
                    && m_pos > start) {
                    ++m_pos;
                    continue;
                }
                if (!is_word_byte(b))
                    break;
                ++m_pos;
            }
            m_token.kind = Token::Word;
            m_token.text = std::string(m_text.substr(start, m_pos - start));
            return;
        }
        static constexpr std::string_view two_char[] = { "==", "!=", "<=", ">=", "&&", "||" };
        // Tried before the single characters; otherwise "<=" would be read as "<" followed by a
        // stray "=".
        for (auto op : two_char) {
            if (m_text.substr(m_pos, 2) == op) {
                m_token.kind = Token::Symbol;
                m_token.text = std::string(op);
                m_pos += 2;
                return;
            }
        }
        // A lone "=", "&" or "|" is missing here on purpose of the grammar and ends up in the
        // error below.
        static constexpr std::string_view one_char = "<>+-*/%()!";
        if (one_char.find(c) != std::string_view::npos) {
            m_token.kind = Token::Symbol;
            m_token.text = std::string(1, c);
            ++m_pos;
            return;
        }
        m_token.kind = Token::Symbol;
        m_token.text = std::string(1, c);
        fail(std::string("unexpected character '") + c + "'");
        ++m_pos;
    }

    // The null returned past the limit also ends the operator loops, which test `left` before they
    // go on.
    ExpressionPtr node(Expression::Op op, ExpressionPtr left, ExpressionPtr right = nullptr) {
        // Long operator chains nest as deeply as they are long; bound them like brackets.
        if (++m_nodes > MAX_NODES) {
            fail("expression too long");
            return nullptr;
        }
        return std::make_shared<Expression const>(op, Value(), std::move(left), std::move(right));
    }

    // The loop makes the operator left-associative. Both operands get the same depth, because a
    // chain does not deepen the recursion here; brackets, "not" and the unary minus add one each.
    ExpressionPtr parse_or(int depth) {
        auto left = parse_and(depth);
        while (left && (at_word("or") || at_symbol("||"))) {
            advance();
            auto right = parse_and(depth);
            if (!right)
                return nullptr;
            left = node(Expression::Op::Or, left, right);
        }
        return left;
    }

    ExpressionPtr parse_and(int depth) {
        auto left = parse_not(depth);
        while (left && (at_word("and") || at_symbol("&&"))) {
            advance();
            auto right = parse_not(depth);
            if (!right)
                return nullptr;
            left = node(Expression::Op::And, left, right);
        }
        return left;
    }

    // Stands above the comparisons, so "not a == b" means not (a == b). The depth test bounds a
    // run such as "not not not a".
    ExpressionPtr parse_not(int depth) {
        if (at_word("not") || at_symbol("!")) {
            if (depth > MAX_DEPTH) {
                fail("expression nested too deeply");
                return nullptr;
            }
            advance();
            auto inner = parse_not(depth + 1);
            return inner ? node(Expression::Op::Not, inner) : nullptr;
        }
        return parse_compare(depth);
    }

    ExpressionPtr parse_compare(int depth) {
        auto left = parse_sum(depth);
        if (!left)
            return nullptr;
        static constexpr std::pair<std::string_view, Expression::Op> ops[] = {
            { "==", Expression::Op::Eq }, { "!=", Expression::Op::Ne }, { "<", Expression::Op::Lt },
            { "<=", Expression::Op::Le }, { ">", Expression::Op::Gt }, { ">=", Expression::Op::Ge },
        };
        // The order of the table does not matter, because at_symbol() compares the whole token:
        // "<" does not match "<=".
        for (auto [text, op] : ops) {
            if (at_symbol(text)) {
                advance();
                auto right = parse_sum(depth);
                if (!right)
                    return nullptr;
                // Catches "a < b < c" here, where the message can say what to write instead of
                // only naming an unexpected token.
                if (m_token.kind == Token::Symbol && (m_token.text == "==" || m_token.text == "!=" || m_token.text == "<"
                        || m_token.text == "<=" || m_token.text == ">" || m_token.text == ">=")) {
                    fail("comparisons do not chain; join them with 'and'");
                    return nullptr;
                }
                return node(op, left, right);
            }
        }
        return left;
    }

    ExpressionPtr parse_sum(int depth) {
        auto left = parse_product(depth);
        while (left && (at_symbol("+") || at_symbol("-"))) {
            // Must be read before advance(), which replaces the token. As the loop groups to the
            // left, 10 - 3 - 2 is (10 - 3) - 2 = 5.
            auto op = at_symbol("+") ? Expression::Op::Add : Expression::Op::Sub;
            advance();
            auto right = parse_product(depth);
            if (!right)
                return nullptr;
            left = node(op, left, right);
        }
        return left;
    }

    ExpressionPtr parse_product(int depth) {
        auto left = parse_unary(depth);
        while (left && (at_symbol("*") || at_symbol("/") || at_symbol("%"))) {
            auto op = at_symbol("*") ? Expression::Op::Mul : at_symbol("/") ? Expression::Op::Div : Expression::Op::Mod;
            advance();
            auto right = parse_unary(depth);
            if (!right)
                return nullptr;
            left = node(op, left, right);
        }
        return left;
    }

    // Binds tighter than the product, so "-a * b" is (-a) * b. The operand is parsed by this same
    // function, hence the depth test for "---a".
    ExpressionPtr parse_unary(int depth) {
        if (at_symbol("-")) {
            if (depth > MAX_DEPTH) {
                fail("expression nested too deeply");
                return nullptr;
            }
            advance();
            auto inner = parse_unary(depth + 1);
            if (!inner)
                return nullptr;
            // Fold "-3" into a literal so that call arguments may be negative numbers.
            if (inner->is_literal() && inner->value().is_int() && inner->value().as_int() != INT64_MIN)
                return Expression::literal(-inner->value().as_int());
            if (inner->is_literal() && inner->value().is_real())
                return Expression::literal(-inner->value().as_real());
            // Reached for operands that are not number literals, such as a variable, whose value
            // is known only at evaluation.
            return node(Expression::Op::Negate, inner);
        }
        return parse_atom(depth);
    }

    ExpressionPtr parse_atom(int depth) {
        switch (m_token.kind) {
        case Token::End:
            fail("expression ends too early");
            return nullptr;
        case Token::Number: {
            // Copied first, because advance() overwrites m_token.
            auto value = m_token.number;
            advance();
            return Expression::literal(value);
        }
        case Token::Text: {
            auto text = m_token.text;
            advance();
            return Expression::literal(text);
        }
        case Token::Word: {
            auto word = m_token.text;
            // These words cannot be names. "a == not b" also fails here, since "not" is accepted
            // only at its own, looser level.
            if (word == "and" || word == "or" || word == "not") {
                fail("'" + word + "' needs a value before it");
                return nullptr;
            }
            advance();
            if (word == "true")
                return Expression::literal(true);
            if (word == "false")
                return Expression::literal(false);
            if (word == "null" || word == "none")
                return Expression::literal(Value());
            // The tokenizer lets words through that are no names: "a.1b" is one Word token, but
            // its second part starts with a digit.
            if (!is_variable_name(word)) {
                fail("bad name '" + word + "'");
                return nullptr;
            }
            return Expression::variable(word);
        }
        case Token::Symbol:
            if (at_symbol("(")) {
                if (depth > MAX_DEPTH) {
                    fail("expression nested too deeply");
                    return nullptr;
                }
                advance();
                // Starts again at the loosest level. With nothing else adding depth, 65 nested
                // brackets pass (depths 0 to 64) and the 66th fails.
                auto inner = parse_or(depth + 1);
                if (!inner)
                    return nullptr;
                if (!at_symbol(")")) {
                    fail("missing ')'");
                    return nullptr;
                }
                advance();
                return inner;
            }
            fail("unexpected '" + m_token.text + "'");
            return nullptr;
        }
        return nullptr;
    }

    std::string_view m_text;
    size_t m_pos { 0 };
    Token m_token;
    std::string m_error;
    int m_nodes { 0 };
};

// Gives -1, 0 or 1, or nothing when the two values have no order, as with a text and a number.
std::optional<int> compare_values(Value const& a, Value const& b) {
    if (a.is_number() && b.is_number()) {
        // Two integers are compared as integers, because doubles cannot tell all neighbours apart
        // above 2^53.
        if (a.is_int() && b.is_int())
            return a.as_int() < b.as_int() ? -1 : a.as_int() > b.as_int() ? 1 : 0;
        double x = a.as_real(), y = b.as_real();
        // NaN is neither below nor above anything, so without this test it would come out as
        // equal.
        if (std::isnan(x) || std::isnan(y))
            return std::nullopt;
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (a.is_text() && b.is_text()) {
        int c = a.as_text().compare(b.as_text());
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    return std::nullopt;
}

Value arithmetic(Expression::Op op, Value const& a, Value const& b) {
    // One text operand is enough to make "+" a join of both display forms, so this test must come
    // before the one that demands numbers.
    if (op == Expression::Op::Add && (a.is_text() || b.is_text()))
        return a.to_display() + b.to_display();
    if (!a.is_number() || !b.is_number())
        return {};
    // Division is left out so that 7 / 2 gives 3.5 and not 3.
    if (a.is_int() && b.is_int() && op != Expression::Op::Div) {
        // Unsigned arithmetic wraps instead of overflowing into undefined behaviour.
        uint64_t x = uint64_t(a.as_int()), y = uint64_t(b.as_int());
        switch (op) {
        case Expression::Op::Add: return int64_t(x + y);
        case Expression::Op::Sub: return int64_t(x - y);
        case Expression::Op::Mul: return int64_t(x * y);
        case Expression::Op::Mod:
            // INT64_MIN % -1 overflows in C++, and the remainder by -1 is 0 for any integer
            // anyway. Modulo zero gives null.
            if (b.as_int() == 0 || (b.as_int() == -1))
                return b.as_int() == 0 ? Value() : Value(int64_t(0));
            // The result takes the sign of the left operand: -7 % 3 is -1. fmod below follows the
            // same rule.
            return a.as_int() % b.as_int();
        default: return {};
        }
    }
    double x = a.as_real(), y = b.as_real();
    switch (op) {
    case Expression::Op::Add: return x + y;
    case Expression::Op::Sub: return x - y;
    case Expression::Op::Mul: return x * y;
    // Division by zero gives null instead of an infinity or NaN, also for two integers, which
    // arrive here as doubles.
    case Expression::Op::Div: return y == 0.0 ? Value() : Value(x / y);
    case Expression::Op::Mod: return y == 0.0 ? Value() : Value(std::fmod(x, y));
    default: return {};
    }
}

} // namespace

// The nodes own their strings, so `text` need only live for this call. `error` is written only on
// failure.
ExpressionPtr Expression::parse(std::string_view text, std::string& error) {
    ExpressionParser parser(text);
    return parser.parse_all(error);
}

ExpressionPtr Expression::literal(Value value) {
    return std::make_shared<Expression const>(Op::Literal, std::move(value), nullptr, nullptr);
}

// The name is not checked here; parse_atom() does that before it calls this.
ExpressionPtr Expression::variable(std::string name) {
    return std::make_shared<Expression const>(Op::Variable, Value(std::move(name)), nullptr, nullptr);
}

// Leaves have no children, while the operators dereference theirs without a test, so a node built
// directly through the constructor needs the operands its operator uses.
Value Expression::evaluate(VariableStore const& variables) const {
    switch (m_op) {
    case Op::Literal: return m_value;
    case Op::Variable: return variables.get(m_value.as_text());
    case Op::Not: return !m_left->test(variables);
    case Op::Negate: {
        auto v = m_left->evaluate(variables);
        // Negating through unsigned avoids signed overflow; INT64_MIN comes back as itself.
        if (v.is_int())
            return int64_t(0 - uint64_t(v.as_int()));
        if (v.is_real())
            return -v.as_real();
        return {};
    }
    // "and" and "or" give a boolean, not one of the operands, and skip the right side once the
    // left decides.
    case Op::And: return m_left->test(variables) && m_right->test(variables);
    case Op::Or: return m_left->test(variables) || m_right->test(variables);
    case Op::Eq: return m_left->evaluate(variables) == m_right->evaluate(variables);
    case Op::Ne: return !(m_left->evaluate(variables) == m_right->evaluate(variables));
    case Op::Lt:
    case Op::Le:
    case Op::Gt:
    case Op::Ge: {
        // Without an order all four comparisons are false, so for a text and a number both a < b
        // and a >= b are false. Eq and Ne, in contrast, are exact opposites.
        auto c = compare_values(m_left->evaluate(variables), m_right->evaluate(variables));
        if (!c)
            return false;
        switch (m_op) {
        case Op::Lt: return *c < 0;
        case Op::Le: return *c <= 0;
        case Op::Gt: return *c > 0;
        default: return *c >= 0;
        }
    }
    case Op::Add:
    case Op::Sub:
    case Op::Mul:
    case Op::Div:
    case Op::Mod: return arithmetic(m_op, m_left->evaluate(variables), m_right->evaluate(variables));
    }
    return {};
}

bool is_variable_name(std::string_view name) {
    if (name.empty())
        return false;
    size_t start = 0;
    while (true) {
        size_t dot = name.find('.', start);
        auto word = name.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        // Applies to later words as well as the first: "a..b" and "a.1b" are refused just like ""
        // and "1b".
        if (word.empty() || is_digit(word.front()))
            return false;
        for (char c : word)
            if (!is_word_byte(static_cast<unsigned char>(c)))
                return false;
        if (word == "true" || word == "false" || word == "null" || word == "none" || word == "and" || word == "or"
            || word == "not")
            return start != 0;
        if (dot == std::string_view::npos)
            return true;
        start = dot + 1;
    }
}

} // namespace narrova
