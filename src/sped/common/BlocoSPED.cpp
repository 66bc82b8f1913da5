// Opening and closing lines of the SPED blocks and their totals for block 9.
#include "sped/common/BlocoSPED.h"

namespace sped {

void TBlocoSPED::WriteAbertura()
{
    WriteCabecalho();
    WriteX001();
}

void TBlocoSPED::WriteX001()
{
    Add(Reg(m_letra + QStringLiteral("001")) + LFill(qint64(Abertura().IND_MOV)));
    WriteAposAbertura();
    if (Abertura().IND_MOV == imComDados)
        WriteRegistros();
}

void TBlocoSPED::WriteContinuacao()
{
    if (Abertura().IND_MOV == imComDados)
        WriteRegistros();
}

void TBlocoSPED::WriteFechamento()
{
    EscreveEvento(m_onBeforeFechamento);
    Fechamento().QTD_LIN = LinhasGravadas() + 1;
    AddRegistro(Reg(m_letra + QStringLiteral("990")) + LFill(qint64(Fechamento().QTD_LIN)), m_onWriteFechamento);
    EscreveEvento(m_onAfterFechamento);
}

std::vector<std::pair<QString, int>> TBlocoSPED::Totais() const
{
    QStringList ordem = OrdemRegistros();
    if (!ordem.contains(m_letra + QStringLiteral("001")))
        ordem.prepend(m_letra + QStringLiteral("001"));
    ordem.append(m_letra + QStringLiteral("990"));
    std::vector<std::pair<QString, int>> out;
    for (const QString &codigo : ordem)
        if (Contagem(codigo) > 0)
            out.emplace_back(codigo, Contagem(codigo));
    // Lines of codes outside the layout order (added by callbacks) are listed too, so that
    // block 9 agrees with the file.
    for (const QString &codigo : RegistrosGravados())
        if (!ordem.contains(codigo))
            out.emplace_back(codigo, Contagem(codigo));
    return out;
}

} // namespace sped
