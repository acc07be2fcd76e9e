/*
 * Collects tagged values through the Firebird client's parameter block builder and hands out the
 * finished bytes. The constructor obtains the builder for the given kind, the add overloads append
 * to it and can be chained, and data and size read the result. Every builder call goes through one
 * helper that supplies a status.
 */
#include "private/ParameterBlock.h"

namespace db::fb {

namespace {

// Builder failures are programming errors (a wrong tag), reported like engine errors.
template <typename Call> decltype(auto) build(Call &&call)
{
    // Each call gets a fresh status, and the call's result, if it has one, is passed through.
    return guard("Parameterblock anlegen", [&] {
        Status status;
        return call(&status);
    });
}

} // namespace

ParameterBlock::ParameterBlock(Kind kind)
{
    m_builder.reset(build([&](ThrowStatusWrapper *status) {
        return util()->getXpbBuilder(status, kind, nullptr, 0);
    }));
}

ParameterBlock &ParameterBlock::add(unsigned char tag)
{
    build([&](ThrowStatusWrapper *status) { m_builder->insertTag(status, tag); });
    return *this;
}

ParameterBlock &ParameterBlock::add(unsigned char tag, int value)
{
    build([&](ThrowStatusWrapper *status) { m_builder->insertInt(status, tag, value); });
    return *this;
}

ParameterBlock &ParameterBlock::add(unsigned char tag, const QByteArray &value)
{
    build([&](ThrowStatusWrapper *status) {
        // The length is passed explicitly, so zero bytes within the value do not cut it short.
        m_builder->insertBytes(status, tag, value.constData(), unsigned(value.size()));
    });
    return *this;
}

ParameterBlock &ParameterBlock::addUtf8(unsigned char tag, const QString &value)
{
    return add(tag, value.toUtf8());
}

const unsigned char *ParameterBlock::data()
{
    return build([&](ThrowStatusWrapper *status) { return m_builder->getBuffer(status); });
}

unsigned ParameterBlock::size()
{
    return build([&](ThrowStatusWrapper *status) { return m_builder->getBufferLength(status); });
}

} // namespace db::fb
