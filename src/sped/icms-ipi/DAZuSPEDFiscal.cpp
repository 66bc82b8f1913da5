// The SPED Fiscal generation: settings spread to the blocks, start checks, block order and gates.
#include "sped/icms-ipi/DAZuSPEDFiscal.h"

#include "platform/base/Paths.h"

#include <QFile>
#include <QFileInfo>

namespace spedfiscal {

TDAZuSPEDFiscal::TDAZuSPEDFiscal()
    : m_ordem{&m_bloco0, &m_blocoB, &m_blocoC, &m_blocoD, &m_blocoE, &m_blocoG, &m_blocoH, &m_blocoK, &m_bloco1}
{
    m_escritor.SetLinhasBuffer(1000);
    for (TBlocoFiscal *b : m_ordem)
        if (b != &m_bloco0)
            b->SetBloco_0(&m_bloco0);
    paraTodos([this](TDAZuSPED &b) { b.SetOnError([this](const QString &m) { notifica(m); }); });
    m_path = base::programFolder() + u'/';
    SetDelimitador(QStringLiteral("|"));
    SetReplaceDelimitador(false);
    SetCurMascara(QStringLiteral("#0.00"));
    SetTrimString(true);
    SetDecimalSeparator(u',');
}

TDAZuSPEDFiscal::~TDAZuSPEDFiscal() = default;

void TDAZuSPEDFiscal::paraTodos(const std::function<void(TDAZuSPED &)> &f)
{
    for (TBlocoFiscal *b : m_ordem)
        f(*b);
    f(m_bloco9);
}

void TDAZuSPEDFiscal::SetPath(const QString &value)
{
    if (value.isEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("Campo não pode ser vazio!"));
    m_path = value.trimmed();
    if (!m_path.isEmpty() && !m_path.endsWith(u'/') && !m_path.endsWith(u'\\'))
        m_path += u'/';
}

void TDAZuSPEDFiscal::SetArquivo(const QString &value)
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

void TDAZuSPEDFiscal::SetDelimitador(const QString &value)
{
    if (value.isEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("Campo não pode ser vazio!"));
    m_escritor.SetDelimitador(value);
    paraTodos([&](TDAZuSPED &b) { b.SetDelimitador(value); });
}

void TDAZuSPEDFiscal::SetReplaceDelimitador(bool value)
{
    m_escritor.SetReplaceDelimitador(value);
    paraTodos([&](TDAZuSPED &b) { b.SetReplaceDelimitador(value); });
}

void TDAZuSPEDFiscal::SetTrimString(bool value)
{
    m_escritor.SetTrimString(value);
    paraTodos([&](TDAZuSPED &b) { b.SetTrimString(value); });
}

void TDAZuSPEDFiscal::SetCurMascara(const QString &value)
{
    if (value.isEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("Campo não pode ser vazio! Para deixar sem mascara digite #"));
    m_escritor.SetCurMascara(value);
    paraTodos([&](TDAZuSPED &b) { b.SetCurMascara(value); });
}

void TDAZuSPEDFiscal::SetDecimalSeparator(QChar value)
{
    m_escritor.SetDecimalSeparator(value);
    paraTodos([&](TDAZuSPED &b) { b.SetDecimalSeparator(value); });
}

void TDAZuSPEDFiscal::SetDT_INI(const QDate &value)
{
    m_dtIni = value;
    paraTodos([&](TDAZuSPED &b) { b.SetDT_INI(value); });
    m_bloco0.Registro0000().DT_INI = value;
}

void TDAZuSPEDFiscal::SetDT_FIN(const QDate &value)
{
    m_dtFin = value;
    paraTodos([&](TDAZuSPED &b) { b.SetDT_FIN(value); });
    m_bloco0.Registro0000().DT_FIN = value;
}

void TDAZuSPEDFiscal::notifica(const QString &msg)
{
    m_mensagens << msg;
    if (m_onError)
        m_onError(msg);
}

void TDAZuSPEDFiscal::IniciaGeracao()
{
    if (m_inicializado)
        return;
    if (!m_dtIni.isValid())
        throw EDAZuSPEDFiscalException(QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
    if (!m_dtFin.isValid())
        throw EDAZuSPEDFiscalException(QStringLiteral("Informe a data final das informações contidas no arquivo!"));
    if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
        throw EDAZuSPEDFiscalException(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    m_mensagens.clear();
    // An old file of this name goes at once; the new one is written under a temporary name and
    // takes this name only when complete, so a failed run never leaves a file that looks done.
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
    // A second generation on the same component gets its period back on register 0000.
    SetDT_INI(m_dtIni);
    SetDT_FIN(m_dtFin);
    checagemInicial();
    m_inicializado = true;
}

void TDAZuSPEDFiscal::checagemInicial()
{
    if (m_dtIni.day() != 1)
        notifica(QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"));
    if (m_dtFin < m_dtIni)
        notifica(QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    if (m_dtFin.day() != m_dtFin.daysInMonth())
        notifica(QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"));
}

bool TDAZuSPEDFiscal::dentroDoPeriodo(int indice) const
{
    switch (indice) {
    case 1: return m_dtIni >= QDate(2019, 1, 1); // B
    case 5: return m_dtIni >= QDate(2011, 1, 1); // G
    case 7: return m_dtIni >= QDate(2016, 1, 1); // K
    default: return true;
    }
}

void TDAZuSPEDFiscal::writeBloco(int indice, bool fechaBloco)
{
    TBlocoFiscal &bloco = *m_ordem[size_t(indice)];
    if (bloco.Gravado())
        return;
    if (indice == 0 && !m_inicializado)
        throw EDAZuSPEDFiscalException(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
    if (indice > 0 && !m_ordem[size_t(indice - 1)]->Gravado())
        writeBloco(indice - 1, true);
    if (!dentroDoPeriodo(indice)) {
        bloco.SetGravado(true);
        return;
    }
    // Block C may come in passes: the opening line once, the closing line with the last pass.
    if (bloco.LinhasGravadas() == 0)
        bloco.WriteAbertura();
    if (bloco.Abertura().IND_MOV == imSemDados)
        fechaBloco = true;
    if (fechaBloco) {
        bloco.WriteFechamento();
        for (const auto &[registro, quantidade] : bloco.Totais())
            m_bloco9.Adiciona(registro, quantidade);
    }
    bloco.WriteBuffer();
    bloco.SetGravado(fechaBloco);
}

void TDAZuSPEDFiscal::WriteBloco_9()
{
    if (m_bloco9.Gravado())
        return;
    writeBloco(8, true);
    int linhas = 0;
    for (TBlocoFiscal *b : m_ordem)
        linhas += b->LinhasGravadas();
    m_bloco9.Escreve(linhas);
    m_bloco9.SetGravado(true);
    QFile::remove(nomeFinal());
    if (!QFile::rename(nomeTemporario(), nomeFinal()))
        throw EDAZuSPEDFiscalException(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(nomeFinal()));
}

void TDAZuSPEDFiscal::limpa()
{
    paraTodos([](TDAZuSPED &b) { b.LimpaRegistros(); });
    m_escritor.LimpaConteudo();
    m_inicializado = false;
}

void TDAZuSPEDFiscal::SaveFileTXT()
{
    try {
        IniciaGeracao();
        WriteBloco_9();
    } catch (...) {
        if (!m_escritor.NomeArquivo().isEmpty())
            QFile::remove(m_escritor.NomeArquivo());
        limpa();
        throw;
    }
    limpa();
}

void TDAZuSPEDFiscal::CancelaGeracao()
{
    if (m_inicializado && QFile::exists(nomeTemporario()))
        QFile::remove(nomeTemporario());
    limpa();
}

} // namespace spedfiscal
