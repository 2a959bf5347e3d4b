#include "support/testprogram.h"

TestProgram::TestProgram(bool withSampleProducts)
    : m_db(withSampleProducts), m_program(std::make_unique<Program>())
{
}

// The windows go before the database they show.
TestProgram::~TestProgram() = default;

QWidget* TestProgram::show(WindowId id)
{
    QWidget* w = m_program->windows().show(id);
    if (!w)
        qFatal("window %d did not open", int(id));
    return w;
}
