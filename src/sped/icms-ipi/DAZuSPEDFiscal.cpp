// The SPED Fiscal generation: its blocks, its refusal of empty settings and the date gates of
// blocks B, G and K.
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

namespace spedfiscal {

TDAZuSPEDFiscal::TDAZuSPEDFiscal()
{
    for (TBlocoFiscal *b : std::initializer_list<TBlocoFiscal *>{&m_blocoB, &m_blocoC, &m_blocoD, &m_blocoE, &m_blocoG,
                                                                 &m_blocoH, &m_blocoK, &m_bloco1})
        b->SetBloco_0(&m_bloco0);
    registraBlocos({&m_bloco0, &m_blocoB, &m_blocoC, &m_blocoD, &m_blocoE, &m_blocoG, &m_blocoH, &m_blocoK, &m_bloco1});
}

TDAZuSPEDFiscal::~TDAZuSPEDFiscal() = default;

void TDAZuSPEDFiscal::Falha(const QString &msg) const
{
    throw EDAZuSPEDFiscalException(msg);
}

void TDAZuSPEDFiscal::SetPath(const QString &value)
{
    if (value.isEmpty())
        Falha(QStringLiteral("Campo não pode ser vazio!"));
    TComponenteSPED::SetPath(value);
}

void TDAZuSPEDFiscal::SetDelimitador(const QString &value)
{
    if (value.isEmpty())
        Falha(QStringLiteral("Campo não pode ser vazio!"));
    TComponenteSPED::SetDelimitador(value);
}

void TDAZuSPEDFiscal::SetCurMascara(const QString &value)
{
    if (value.isEmpty())
        Falha(QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
    TComponenteSPED::SetCurMascara(value);
}

void TDAZuSPEDFiscal::AoIniciarGeracao()
{
    // A second generation on the same component gets its period back on register 0000.
    SetDT_INI(DT_INI());
    SetDT_FIN(DT_FIN());
}

// Blocks B, G and K exist only from the year the layout brought them in.
bool TDAZuSPEDFiscal::ForaDoArquivo(int indice)
{
    switch (indice) {
    case 1: return DT_INI() < QDate(2019, 1, 1); // B
    case 5: return DT_INI() < QDate(2011, 1, 1); // G
    case 7: return DT_INI() < QDate(2016, 1, 1); // K
    default: return false;
    }
}

} // namespace spedfiscal
