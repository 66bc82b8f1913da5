// The SPED Contribuições generation: its blocks, the order that skips block I, the date gates of
// blocks I and P, the check of a final date after today, and the blocks written only with data.
#include "sped/pis-cofins/DAZuSPEDPisCofins.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"

namespace spedpiscofins {

TDAZuSPEDPisCofins::TDAZuSPEDPisCofins()
    : m_blocos{&m_bloco0, &m_blocoA, &m_blocoC, &m_blocoD, &m_blocoF, &m_blocoI, &m_blocoM, &m_blocoP, &m_bloco1}
{
    for (TBlocoPisCofins *b : m_blocos)
        if (b != &m_bloco0)
            b->SetBloco_0(&m_bloco0);
    registraBlocos({m_blocos.begin(), m_blocos.end()});
    marcaSemDados();
}

TDAZuSPEDPisCofins::~TDAZuSPEDPisCofins() = default;

void TDAZuSPEDPisCofins::Falha(const QString &msg) const
{
    throw EDAZuSPEDPisCofinsException(msg);
}

void TDAZuSPEDPisCofins::marcaSemDados()
{
    for (TBlocoPisCofins *b : m_blocos)
        if (b != &m_bloco0)
            b->Abertura().IND_MOV = imSemDados;
}

void TDAZuSPEDPisCofins::EncerraGeracao()
{
    TComponenteSPED::EncerraGeracao();
    marcaSemDados();
}

void TDAZuSPEDPisCofins::ChecagemDataFinal()
{
    const QDate hoje = base::Clock::today();
    if (DT_FIN() > hoje) {
        const QString formato = base::FormatSettings::ptBR().shortDateFormat;
        Notifica(QStringLiteral("CHECAGEM INICIAL: A data final \"%1\" não pode ser superior a data atual \"%2\"!")
                     .arg(base::formatDateTime(formato, DT_FIN()), base::formatDateTime(formato, hoje)));
    }
}

// The block each one follows; block M follows F directly, so block I is written only when asked
// for.
int TDAZuSPEDPisCofins::Anterior(int indice) const
{
    static constexpr Bloco anterior[kTotal] = {k0, k0, kA, kC, kD, kF, kF, kM, kP};
    return anterior[indice];
}

// Blocks the file does not carry: block I before 2014 or without data; block P from 2025, and
// block P with data when block 0 declared no establishment under the revenue contribution.
bool TDAZuSPEDPisCofins::ForaDoArquivo(int indice)
{
    if (indice == kI)
        return DT_INI() < QDate(2014, 1, 1) || m_blocoI.Abertura().IND_MOV == imSemDados;
    if (indice != kP)
        return false;
    if (DT_INI() >= QDate(2025, 1, 1))
        return true;
    if (m_blocoP.Abertura().IND_MOV == imComDados && m_bloco0.Registro0145Count() == 0) {
        Notifica(QStringLiteral("(P-001) O bloco P tem dados, mas o bloco 0 não tem nenhum registro 0145: o bloco P "
                                "não foi gravado no arquivo!"));
        return true;
    }
    return false;
}

// Blocks 0, A and C always, the others only with data; WriteBloco_9 then writes what is still
// missing in file order, block I excepted.
void TDAZuSPEDPisCofins::EscreveBlocos()
{
    WriteBloco_0();
    WriteBloco_A(true);
    WriteBloco_C(true);
    for (Bloco b : {kD, kF, kI, kM, kP, k1})
        if (m_blocos[b]->Abertura().IND_MOV == imComDados)
            writeBloco(b, true);
}

} // namespace spedpiscofins
