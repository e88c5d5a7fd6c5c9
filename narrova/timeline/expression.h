// Expressions of the timeline language: the conditions of `if`, `elif` and
// choice options, the right-hand side of `set`, and call arguments.
//
// Grammar, loosest binding first:
//   or      := and ( ("or" | "||") and )*
//   and     := not ( ("and" | "&&") not )*
//   not     := ("not" | "!") not | compare
//   compare := sum ( ("==" | "!=" | "<" | "<=" | ">" | ">=") sum )?
//   sum     := product ( ("+" | "-") product )*
//   product := unary ( ("*" | "/" | "%") unary )*
//   unary   := "-" unary | atom
//   atom    := number | "text" | 'text' | true | false | null | name | "(" or ")"
// A name is one or more dot-separated words (`Tarot.last_card_id`, `好感.苏墨遥`).
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/value.h"

namespace narrova {

class VariableStore;

class Expression {
public:
    enum class Op { Literal, Variable, Not, Negate, And, Or, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, Mod };

    // Parses a whole expression; on failure returns null and puts the reason in `error`.
    static std::shared_ptr<Expression const> parse(std::string_view text, std::string& error);

    static std::shared_ptr<Expression const> literal(engine::Value value);
    static std::shared_ptr<Expression const> variable(std::string name);

    // Never throws and never fails: operations on values of the wrong kind
    // give null (arithmetic) or false (ordering comparisons).
    engine::Value evaluate(VariableStore const& variables) const;
    bool test(VariableStore const& variables) const { return evaluate(variables).truthy(); }

    Op op() const { return m_op; }
    // The literal's value, or the variable's dotted name as text.
    engine::Value const& value() const { return m_value; }
    bool is_literal() const { return m_op == Op::Literal; }
    bool is_variable() const { return m_op == Op::Variable; }

    Expression(Op op, engine::Value value, std::shared_ptr<Expression const> left, std::shared_ptr<Expression const> right)
        : m_op(op), m_value(std::move(value)), m_left(std::move(left)), m_right(std::move(right)) { }

private:
    Op m_op { Op::Literal };
    engine::Value m_value;
    std::shared_ptr<Expression const> m_left;
    std::shared_ptr<Expression const> m_right;
};

using ExpressionPtr = std::shared_ptr<Expression const>;

// A valid variable name: dot-separated words of letters, digits, '_' or
// non-ASCII characters, the first not starting with a digit.
bool is_variable_name(std::string_view name);

} // namespace narrova
