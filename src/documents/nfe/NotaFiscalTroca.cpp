// The document list's exchange formats for other programs: the INI text of one document and the
// TXT layout of the documents.
#include "documents/dfe/Conversao.h"
#include "documents/model/ConversaoNFe.h"
#include "documents/model/SecaoIni.h"
#include "documents/model/UtilNFe.h"
#include "documents/nfe/DAZuNFe.h"
#include "documents/nfe/NFeIni.h"
#include "documents/nfe/NotasFiscais.h"
#include "platform/base/Encoding.h"
#include "platform/base/Paths.h"

#include <QDir>
#include <QFileInfo>

namespace nfe {

using namespace Qt::StringLiterals;

namespace {

// The TXT layout is a Windows code-page file; a text with characters outside it is kept whole
// in UTF-8 rather than written with characters lost.
void gravarTexto(const QString &caminho, const QString &texto)
{
    const QString pasta = QFileInfo(caminho).path();
    if (!QDir().mkpath(pasta))
        throw EDAZuNFeException(u"Não foi possível criar a pasta: "_s + pasta);
    base::writeFileAtomically(caminho, base::fitsWindows1252(texto) ? base::toWindows1252(texto) : texto.toUtf8());
}

} // namespace

QString NotaFiscal::GerarTXT()
{
    m_gerarTXT = true;
    try {
        GerarXML();
    } catch (...) {
        m_gerarTXT = false;
        throw;
    }
    m_gerarTXT = false;
    return m_nfeW->Gerador.ArquivoFormatoTXT;
}

bool NotaFiscal::GravarTXT(const QString &NomeArquivo, const QString &PathArquivo)
{
    const QString texto = GerarTXT();
    m_nomeArq = CalcularNomeArquivoCompleto(NomeArquivo, PathArquivo);
    const QFileInfo info(m_nomeArq);
    gravarTexto(QDir(info.path()).filePath(info.completeBaseName() + u".txt"_s),
                texto.isEmpty() || texto.endsWith(u"\r\n"_s) ? texto : texto + u"\r\n"_s);
    return true;
}

bool NotaFiscal::LerArqIni(const QString &AIniString)
{
    const base::IniFile ini = docfiscal::AbrirIni(AIniString, true);
    TConfiguracoesNFe &conf = componente().Configuracoes();
    const TPadroesNFeIni padroes{docfiscal::VersaoDFToStr(conf.Geral().VersaoDF),
                                 QString::number(conf.Geral().FormaEmissaoCodigo()),
                                 dfe::TipoAmbienteToStr(conf.WebServices().Ambiente)};
    LerNFeIni(ini, *m_nfe, padroes);
    GerarXML();
    return true;
}

QString NotaFiscal::GerarNFeIni()
{
    if (!docfiscal::ChaveAcessoValida(m_nfe->infNFe.ID))
        throw EDAZuNFeException(docfiscal::ModeloDFToPrefixo(componente().Configuracoes().Geral().ModeloDF()) +
                                u" Inconsistente para gerar INI. Chave Inválida."_s);
    return GerarTextoNFeIni(*m_nfe);
}

bool TNotasFiscais::LoadFromIni(const QString &AIniString)
{
    Add();
    try {
        m_itens.back()->LerArqIni(AIniString);
    } catch (...) {
        // A text that cannot be read leaves no half-filled document behind.
        m_itens.pop_back();
        throw;
    }
    return Count() > 0;
}

QString TNotasFiscais::GerarIni()
{
    return Count() == 0 ? QString() : Items(0).GerarNFeIni();
}

bool TNotasFiscais::GravarTXT(const QString &APathNomeArquivo)
{
    QStringList linhas;
    for (const auto &item : m_itens)
        for (const QString &linha : item->GerarTXT().split(u"\r\n"_s))
            // Each document's own header gives way to the one of the whole file.
            if (!linha.trimmed().isEmpty() && !linha.startsWith(u"NOTA FISCAL|"_s))
                linhas.append(linha);
    if (linhas.isEmpty())
        return false;
    linhas.prepend(u"NOTA FISCAL|"_s + QString::number(Count()));
    const QString caminho = APathNomeArquivo.isEmpty()
                                ? base::pathJoin(m_owner.Configuracoes().Arquivos().PathSalvar(), u"NFe.TXT"_s)
                                : APathNomeArquivo;
    gravarTexto(caminho, linhas.join(u"\r\n"_s) + u"\r\n"_s);
    return true;
}

} // namespace nfe
