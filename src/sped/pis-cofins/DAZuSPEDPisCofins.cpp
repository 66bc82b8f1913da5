// The SPED Contribuições generation: settings spread to the blocks, start checks, block order,
// the date gates of blocks I and P, and the file taking its name only when complete.
#include "sped/pis-cofins/DAZuSPEDPisCofins.h"

#include "platform/base/Clock.h"
#include "platform/base/Format.h"
#include "platform/base/Paths.h"

#include <QFile>

namespace spedpiscofins {

TDAZuSPEDPisCofins::TDAZuSPEDPisCofins()
    : m_blocos{&m_bloco0, &m_blocoA, &m_blocoC, &m_blocoD, &m_blocoF, &m_blocoI, &m_blocoM, &m_blocoP, &m_bloco1}
{
    m_escritor.SetLinhasBuffer(1000);
    for (TBlocoPisCofins *b : m_blocos)
        if (b != &m_bloco0)
            b->SetBloco_0(&m_bloco0);
    paraTodos([this](TDAZuSPED &b) { b.SetOnError([this](const QString &m) { notifica(m); }); });
    m_path = base::programFolder() + u'/';
    SetDelimitador(QStringLiteral("|"));
    SetReplaceDelimitador(false);
    SetCurMascara(QStringLiteral("#0.00"));
    SetTrimString(true);
    SetDecimalSeparator(u',');
    marcaSemDados();
}

TDAZuSPEDPisCofins::~TDAZuSPEDPisCofins() = default;

void TDAZuSPEDPisCofins::paraTodos(const std::function<void(TDAZuSPED &)> &f)
{
    for (TBlocoPisCofins *b : m_blocos)
        f(*b);
    f(m_bloco9);
}

void TDAZuSPEDPisCofins::marcaSemDados()
{
    for (TBlocoPisCofins *b : m_blocos)
        if (b != &m_bloco0)
            b->Abertura().IND_MOV = imSemDados;
}

void TDAZuSPEDPisCofins::SetPath(const QString &value)
{
    m_path = value.trimmed();
    if (!m_path.isEmpty() && !m_path.endsWith(u'/') && !m_path.endsWith(u'\\'))
        m_path += u'/';
}

void TDAZuSPEDPisCofins::SetArquivo(const QString &value)
{
    if (value == m_arquivo)
        return;
    QString normalizado = value;
    normalizado.replace(u'\\', u'/');
    const qsizetype barra = normalizado.lastIndexOf(u'/');
    m_arquivo = normalizado.mid(barra + 1);
    if (barra >= 0)
        SetPath(normalizado.left(barra + 1));
}

void TDAZuSPEDPisCofins::SetDelimitador(const QString &value)
{
    paraTodos([&](TDAZuSPED &b) { b.SetDelimitador(value); });
}

void TDAZuSPEDPisCofins::SetReplaceDelimitador(bool value)
{
    paraTodos([&](TDAZuSPED &b) { b.SetReplaceDelimitador(value); });
}

void TDAZuSPEDPisCofins::SetTrimString(bool value)
{
    paraTodos([&](TDAZuSPED &b) { b.SetTrimString(value); });
}

void TDAZuSPEDPisCofins::SetCurMascara(const QString &value)
{
    paraTodos([&](TDAZuSPED &b) { b.SetCurMascara(value); });
}

void TDAZuSPEDPisCofins::SetDecimalSeparator(QChar value)
{
    paraTodos([&](TDAZuSPED &b) { b.SetDecimalSeparator(value); });
}

void TDAZuSPEDPisCofins::SetDT_INI(const QDate &value)
{
    m_dtIni = value;
    paraTodos([&](TDAZuSPED &b) { b.SetDT_INI(value); });
    m_bloco0.Registro0000().DT_INI = value;
}

void TDAZuSPEDPisCofins::SetDT_FIN(const QDate &value)
{
    m_dtFin = value;
    paraTodos([&](TDAZuSPED &b) { b.SetDT_FIN(value); });
    m_bloco0.Registro0000().DT_FIN = value;
}

void TDAZuSPEDPisCofins::notifica(const QString &msg)
{
    if (m_onError)
        m_onError(msg);
}

void TDAZuSPEDPisCofins::IniciaGeracao()
{
    if (m_inicializado)
        return;
    if (!m_dtIni.isValid())
        throw EDAZuSPEDPisCofinsException(QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
    if (!m_dtFin.isValid())
        throw EDAZuSPEDPisCofinsException(QStringLiteral("Informe a data final das informações contidas no arquivo!"));
    if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
        throw EDAZuSPEDPisCofinsException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    // The old file goes at once; the new one is written under a temporary name and takes this
    // name only when complete, so a failed run never leaves a file that looks finished.
    if (QFile::exists(nomeFinal()))
        QFile::remove(nomeFinal());
    m_escritor.SetNomeArquivo(nomeTemporario());
    m_escritor.Reset();
    m_bloco9.LimpaRegistros();
    paraTodos([this](TDAZuSPED &b) {
        b.CompartilhaArquivo(m_escritor);
        b.SetLinhasBuffer(m_escritor.LinhasBuffer());
        b.SetGravado(false);
        b.LimpaConteudo();
        b.ZeraContagem();
    });
    checagemInicial();
    m_inicializado = true;
}

void TDAZuSPEDPisCofins::checagemInicial()
{
    if (m_dtIni.day() != 1)
        notifica(QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"));
    if (m_dtFin < m_dtIni)
        notifica(QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    const QDate hoje = base::Clock::today();
    if (m_dtFin > hoje) {
        const QString formato = base::FormatSettings::ptBR().shortDateFormat;
        notifica(QStringLiteral("CHECAGEM INICIAL: A data final \"%1\" não pode ser superior a data atual \"%2\"!")
                     .arg(base::formatDateTime(formato, m_dtFin), base::formatDateTime(formato, hoje)));
    }
    if (m_dtFin.day() != m_dtFin.daysInMonth())
        notifica(QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"));
}

// Blocks the file does not carry for this period: block I before 2014; block P from 2025, and
// block P with data when block 0 declared no establishment under the revenue contribution.
bool TDAZuSPEDPisCofins::foraDoArquivo(Bloco indice)
{
    if (indice == kI)
        return m_dtIni < QDate(2014, 1, 1);
    if (indice != kP)
        return false;
    if (m_dtIni >= QDate(2025, 1, 1))
        return true;
    if (m_blocoP.Abertura().IND_MOV == imComDados && m_bloco0.Registro0145Count() == 0) {
        notifica(QStringLiteral("(P-001) O bloco P tem dados, mas o bloco 0 não tem nenhum registro 0145: o bloco P "
                                "não foi gravado no arquivo!"));
        return true;
    }
    return false;
}

void TDAZuSPEDPisCofins::writeBloco(Bloco indice, bool fechaBloco)
{
    // The block each one follows; block M follows F directly, so block I is written only when
    // asked for.
    static constexpr Bloco anterior[kTotal] = {k0, k0, kA, kC, kD, kF, kF, kM, kP};
    TBlocoPisCofins &bloco = *m_blocos[indice];
    if (bloco.Gravado())
        return;
    if (indice == k0 && !m_inicializado)
        throw EDAZuSPEDPisCofinsException(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
    if (indice != k0)
        writeBloco(anterior[indice], true);
    if (foraDoArquivo(indice)) {
        bloco.SetGravado(true);
        return;
    }
    // Blocks A and C may come in passes: the opening line once, the closing line with the last.
    if (bloco.LinhasGravadas() == 0)
        bloco.WriteAbertura();
    else
        bloco.WriteContinuacao();
    const bool fecha = fechaBloco || bloco.Abertura().IND_MOV == imSemDados;
    if (fecha) {
        bloco.WriteFechamento();
        for (const auto &[registro, quantidade] : bloco.Totais())
            m_bloco9.Adiciona(registro, quantidade);
    }
    bloco.WriteBuffer();
    bloco.SetGravado(fecha);
}

void TDAZuSPEDPisCofins::WriteBloco_9()
{
    if (m_bloco9.Gravado())
        return;
    writeBloco(k1, true);
    int linhas = 0;
    for (const TBlocoPisCofins *b : m_blocos)
        linhas += b->LinhasGravadas();
    m_bloco9.Escreve(linhas);
    m_bloco9.SetGravado(true);
    QFile::remove(nomeFinal());
    if (!QFile::rename(nomeTemporario(), nomeFinal()))
        throw EDAZuSPEDPisCofinsException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(nomeFinal()));
}

void TDAZuSPEDPisCofins::LimpaRegistros()
{
    paraTodos([](TDAZuSPED &b) { b.LimpaRegistros(); });
    marcaSemDados();
    m_escritor.LimpaConteudo();
    if (m_inicializado && QFile::exists(nomeTemporario()))
        QFile::remove(nomeTemporario());
    m_inicializado = false;
}

void TDAZuSPEDPisCofins::SaveFileTXT()
{
    try {
        IniciaGeracao();
        WriteBloco_0();
        WriteBloco_A(true);
        WriteBloco_C(true);
        const std::pair<TBlocoPisCofins *, void (TDAZuSPEDPisCofins::*)()> comDados[] = {
            {&m_blocoD, &TDAZuSPEDPisCofins::WriteBloco_D}, {&m_blocoF, &TDAZuSPEDPisCofins::WriteBloco_F},
            {&m_blocoI, &TDAZuSPEDPisCofins::WriteBloco_I}, {&m_blocoM, &TDAZuSPEDPisCofins::WriteBloco_M},
            {&m_blocoP, &TDAZuSPEDPisCofins::WriteBloco_P}, {&m_bloco1, &TDAZuSPEDPisCofins::WriteBloco_1}};
        for (const auto &[bloco, escreve] : comDados)
            if (bloco->Abertura().IND_MOV == imComDados)
                (this->*escreve)();
        WriteBloco_9();
    } catch (...) {
        LimpaRegistros();
        throw;
    }
    LimpaRegistros();
}

} // namespace spedpiscofins
