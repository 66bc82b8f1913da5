// Block 9: its own 9900 entries, the line counts and the four writers.
#include "sped/common/Bloco_9.h"

namespace sped {

TBloco_9::TBloco_9()
{
    AlocaRegistros();
}

void TBloco_9::AlocaRegistros()
{
    m_9001 = std::make_unique<TRegistro9001>();
    m_9900.Clear();
    m_9990 = {};
    m_9999 = {};
}

void TBloco_9::Adiciona(const QString &registro, int quantidade)
{
    TRegistro9900 *r = m_9900.New();
    r->REG_BLC = registro;
    r->QTD_REG_BLC = quantidade;
}

void TBloco_9::WriteRegistro9001()
{
    Add(LFill("9001") + LFill(qint64(m_9001->IND_MOV)));
    m_9990.QTD_LIN_9 += 1;
}

void TBloco_9::WriteRegistro9900()
{
    for (const auto &r : m_9900)
        Add(LFill("9900") + LFill(r->REG_BLC) + LFill(qint64(r->QTD_REG_BLC)));
    // The extra two are the 9990 and 9999 lines, counted before they are written because 9990
    // states the block's full total: 14 entries give 1 + 14 + 2 = 17.
    m_9990.QTD_LIN_9 += m_9900.Count() + 2;
}

void TBloco_9::WriteRegistro9990()
{
    Add(LFill("9990") + LFill(qint64(m_9990.QTD_LIN_9)));
}

void TBloco_9::WriteRegistro9999()
{
    Add(LFill("9999") + LFill(qint64(m_9999.QTD_LIN)));
}

void TBloco_9::Escreve(int linhasAntes)
{
    Adiciona(QStringLiteral("9001"), 1);
    WriteRegistro9001();
    Adiciona(QStringLiteral("9900"), 0);
    // Counts every 9900 line, this one included, plus the two entries added just below for 9990
    // and 9999. With 10 entries from the other blocks, Count() is 12 here and the value is 14.
    m_9900.Last()->QTD_REG_BLC = m_9900.Count() + 2;
    Adiciona(QStringLiteral("9990"), 1);
    Adiciona(QStringLiteral("9999"), 1);
    WriteRegistro9900();
    WriteRegistro9990();
    m_9999.QTD_LIN = linhasAntes + m_9990.QTD_LIN_9;
    WriteRegistro9999();
    WriteBuffer();
}

} // namespace sped
