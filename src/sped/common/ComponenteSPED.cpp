// The generation both SPED writers share: settings spread to the blocks, start checks, block order,
// block 9, and the file written under a temporary name that takes its own only when complete.
#include "sped/common/ComponenteSPED.h"

#include "platform/base/Paths.h"

#include <QFile>

namespace sped {

TComponenteSPED::TComponenteSPED()
{
    m_escritor.SetLinhasBuffer(1000);
    m_path = base::programFolder() + u'/';
}

TComponenteSPED::~TComponenteSPED() = default;

// Must run before any setting is changed, since the setters reach only the blocks registered here.
// The defaults come after the list is stored for the same reason.
void TComponenteSPED::registraBlocos(std::vector<TBlocoSPED *> blocos)
{
    m_blocos = std::move(blocos);
    paraTodos([this](TDAZuSPED &b) { b.SetOnError([this](const QString &m) { Notifica(m); }); });
    SetDelimitador(QStringLiteral("|"));
    SetReplaceDelimitador(false);
    SetCurMascara(QStringLiteral("#0.00"));
    SetTrimString(true);
    SetDecimalSeparator(u',');
}

// Block 9 is held apart from m_blocos, so it is visited separately, after the others.
void TComponenteSPED::paraTodos(const std::function<void(TDAZuSPED &)> &f)
{
    for (TBlocoSPED *b : m_blocos)
        f(*b);
    f(m_bloco9);
}

// An empty path stays empty instead of becoming "/", so that IniciaGeracao can still reject it.
void TComponenteSPED::SetPath(const QString &value)
{
    m_path = value.trimmed();
    if (!m_path.isEmpty() && !m_path.endsWith(u'/') && !m_path.endsWith(u'\\'))
        m_path += u'/';
}

// Accepts a bare name or a full path. "C:\sped\jan.txt" has its last separator at index 7, giving
// the name "jan.txt" and the path "C:/sped/"; without a separator the index is -1, the whole value
// is the name and the path is kept.
void TComponenteSPED::SetArquivo(const QString &value)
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

// A text setting: kept in the component's own writer and copied into every block.
template <class V, class A>
void TComponenteSPED::ajusta(void (TDAZuTXTClass::*set)(V), const A &value)
{
    (m_escritor.*set)(value);
    paraTodos([&](TDAZuSPED &b) { (b.*set)(value); });
}

void TComponenteSPED::SetDelimitador(const QString &value) { ajusta(&TDAZuTXTClass::SetDelimitador, value); }
void TComponenteSPED::SetReplaceDelimitador(bool value) { ajusta(&TDAZuTXTClass::SetReplaceDelimitador, value); }
void TComponenteSPED::SetTrimString(bool value) { ajusta(&TDAZuTXTClass::SetTrimString, value); }
void TComponenteSPED::SetCurMascara(const QString &value) { ajusta(&TDAZuTXTClass::SetCurMascara, value); }
void TComponenteSPED::SetDecimalSeparator(QChar value) { ajusta(&TDAZuTXTClass::SetDecimalSeparator, value); }

// The date is kept in three places: here for the checks, in the blocks for headers they create
// later, and in the current register 0000.
void TComponenteSPED::SetDT_INI(const QDate &value)
{
    m_dtIni = value;
    paraTodos([&](TDAZuSPED &b) { b.SetDT_INI(value); });
    SetDT_INI0000(value);
}

void TComponenteSPED::SetDT_FIN(const QDate &value)
{
    m_dtFin = value;
    paraTodos([&](TDAZuSPED &b) { b.SetDT_FIN(value); });
    SetDT_FIN0000(value);
}

// Records the message and returns, so the generation goes on.
void TComponenteSPED::Notifica(const QString &msg)
{
    m_mensagens << msg;
    if (m_onError)
        m_onError(msg);
}

void TComponenteSPED::IniciaGeracao()
{
    // A generation already under way is kept, so SaveFileTXT may follow an explicit call without
    // resetting the counts.
    if (m_inicializado)
        return;
    m_mensagens.clear();
    if (!m_dtIni.isValid())
        Falha(QStringLiteral("Informe a data inicial das informações contidas no arquivo!"));
    if (!m_dtFin.isValid())
        Falha(QStringLiteral("Informe a data final das informações contidas no arquivo!"));
    if (m_arquivo.trimmed().isEmpty() || m_path.trimmed().isEmpty())
        Falha(QStringLiteral("Caminho ou nome do arquivo não informado!"));
    // The old file goes at once; the new one is written under a temporary name and takes this
    // name only when complete, so a failed run never leaves a file that looks finished.
    if (QFile::exists(nomeFinal()))
        QFile::remove(nomeFinal());
    m_escritor.SetNomeArquivo(nomeTemporario());
    m_escritor.Reset();
    m_bloco9.LimpaRegistros();
    // Every block writes through the one shared writer. The closed flag and the line counts must
    // go back to zero, because writeBloco uses them to tell a finished block, a first pass and a
    // later pass apart.
    paraTodos([this](TDAZuSPED &b) {
        b.CompartilhaArquivo(m_escritor);
        b.SetLinhasBuffer(m_escritor.LinhasBuffer());
        b.SetGravado(false);
        b.LimpaConteudo();
        b.ZeraContagem();
    });
    AoIniciarGeracao();
    checagemInicial();
    m_inicializado = true;
}

// These findings are only notified and do not stop the file. A period ending on 30 January, for
// example, is reported because the month has 31 days.
void TComponenteSPED::checagemInicial()
{
    if (m_dtIni.day() != 1)
        Notifica(QStringLiteral("CHECAGEM INICIAL: A data inicial deve corresponder ao primeiro dia do mês informado!"));
    if (m_dtFin < m_dtIni)
        Notifica(QStringLiteral("CHECAGEM INICIAL: A data final deve se maior que a data inicial!"));
    ChecagemDataFinal();
    if (m_dtFin.day() != m_dtFin.daysInMonth())
        Notifica(QStringLiteral("CHECAGEM INICIAL: A data final deve corresponder ao último dia do mês informado!"));
}

// Writes one pass of a block. With `fechaBloco` false, a block with data stays open and a later
// call appends to it; once closed, a further call only checks for late registers.
void TComponenteSPED::writeBloco(int indice, bool fechaBloco)
{
    TBlocoSPED &bloco = *m_blocos[size_t(indice)];
    if (bloco.Gravado()) {
        confereFechado(bloco);
        return;
    }
    if (indice == 0 && !m_inicializado)
        Falha(QStringLiteral("Métodos \"IniciaGeracao\" não foi executado"));
    // A block may start only after the one before it is closed, so this recursion closes whatever
    // is still open earlier in the file.
    if (indice > 0)
        writeBloco(Anterior(indice), true);
    if (ForaDoArquivo(indice)) {
        // Marked as written though it has no lines, so it adds nothing to block 9 and is not
        // visited again.
        bloco.SetGravado(true);
        return;
    }
    if (bloco.LinhasGravadas() == 0)
        bloco.WriteAbertura();
    else
        bloco.WriteContinuacao();
    // A block without data has nothing to continue, so it is closed at once even when the caller
    // asked to leave it open.
    const bool fecha = fechaBloco || bloco.Abertura().IND_MOV == imSemDados;
    if (fecha) {
        bloco.WriteFechamento();
        // Totals are taken after the closing line, since they include the 990 register, and only
        // once per block, or block 9 would list its codes twice.
        for (const auto &[registro, quantidade] : bloco.Totais())
            m_bloco9.Adiciona(registro, quantidade);
    }
    bloco.WriteBuffer();
    bloco.SetGravado(fecha);
}

void TComponenteSPED::confereFechado(TBlocoSPED &bloco)
{
    // Blocks not written in passes keep their registers, so a trial pass would write their whole
    // tree again.
    if (!bloco.EscritoEmPassadas() || !bloco.Gravado())
        return;
    // A trial pass: whatever it gives was added after the closing line. The generation stops
    // here, so the trial lines never reach the file.
    const int antes = bloco.LinhasGravadas();
    bloco.WriteContinuacao();
    if (bloco.LinhasGravadas() != antes)
        Falha(QStringLiteral("O bloco %1 já foi encerrado no arquivo: os registros incluídos nele depois disso não "
                             "seriam gravados.")
                  .arg(bloco.Letra()));
}

void TComponenteSPED::WriteBloco_9()
{
    if (m_bloco9.Gravado())
        return;
    // Closing the last block also closes the earlier ones through the recursion, which leaves
    // every total in block 9 before it is written.
    writeBloco(int(m_blocos.size()) - 1, true);
    for (TBlocoSPED *b : m_blocos)
        confereFechado(*b);
    int linhas = 0;
    for (const TBlocoSPED *b : m_blocos)
        linhas += b->LinhasGravadas();
    m_bloco9.Escreve(linhas);
    m_bloco9.SetGravado(true);
    // QFile::rename does not overwrite an existing file, so the final name must be free first.
    QFile::remove(nomeFinal());
    if (!QFile::rename(nomeTemporario(), nomeFinal()))
        Falha(QStringLiteral("Não foi possível gravar o arquivo \"%1\".").arg(nomeFinal()));
}

void TComponenteSPED::EncerraGeracao()
{
    paraTodos([](TDAZuSPED &b) { b.LimpaRegistros(); });
    m_escritor.LimpaConteudo();
    // The file being written, even if Path or Arquivo changed since the start.
    if (m_inicializado && !m_escritor.NomeArquivo().isEmpty())
        QFile::remove(m_escritor.NomeArquivo());
    m_inicializado = false;
}

// Cleanup runs on both paths, and the exception is passed on to the caller after it.
void TComponenteSPED::SaveFileTXT()
{
    try {
        IniciaGeracao();
        EscreveBlocos();
        WriteBloco_9();
    } catch (...) {
        EncerraGeracao();
        throw;
    }
    EncerraGeracao();
}

} // namespace sped
