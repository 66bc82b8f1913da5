// TDAZuXmlWriter: the base of the writers that build their message as a document tree (typed
// fields with the shared field contract of the older writer, alerts, the signature block), and
// the typed readers of service answers over the same tree.
#pragma once

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/Signature.h"
#include "documents/dfe/ValorCampo.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

namespace dfe {

class TGerador;

// Field types of this layer; the order differs from TpcnTipoCampo (tcInt64 comes third).
enum TDAZuTipoCampoXml : int {
    xcStr, xcInt, xcInt64, xcDat, xcDatHor, xcEsp, xcDe2, xcDe3, xcDe4, xcDe5, xcDe6, xcDe7, xcDe8,
    xcDe10, xcHor, xcDatCFe, xcHorCFe, xcDatVcto, xcDatHorCFe, xcBoolStr, xcStrOrig, xcNumStr,
    xcDatMesDiaAno
};

// Scoped: the older layer's TpcnTipoAmbiente has the same member names and codes.
enum class TDAZuTipoAmbiente : int { taProducao, taHomologacao };
QString DAZuTipoAmbienteToStr(TDAZuTipoAmbiente v);
TDAZuTipoAmbiente StrToDAZuTipoAmbiente(bool &ok, const QString &s);

class TDAZuXmlWriterOptions {
public:
    virtual ~TDAZuXmlWriterOptions() = default;
    QChar DecimalChar = u'.';
    bool SomenteValidar = false;
    bool RetirarEspacos = true;
    bool RetirarAcentos = true;
    // Kept for the settings that copy it; output is never indented.
    bool IdentarXML = false;
    bool SuprimirDecimais = false;
    QString FormatoAlerta = QStringLiteral("TAG:%TAGNIVEL% ID:%ID%/%TAG%(%DESCRICAO%) - %MSG%.");
    QString QuebraLinha = QStringLiteral(";");
};

class TDAZuXmlWriter {
public:
    TDAZuXmlWriter();
    virtual ~TDAZuXmlWriter();
    TDAZuXmlWriter(const TDAZuXmlWriter &) = delete;
    TDAZuXmlWriter &operator=(const TDAZuXmlWriter &) = delete;

    QStringList ListaDeAlertas;
    TDAZuXmlDocument Document;
    // Put with ":" before the name of every element created through CriarElemento.
    QString PrefixoPadrao;

    TDAZuXmlWriterOptions &Opcoes();

    virtual TDAZuXmlNode *CriarElemento(const QString &nome, const QString &ns = {}, const QString &prefixo = {});
    // One field checked and formatted by type; the element (not attached) or nullptr.
    // ocorrencias: below 0 nothing at all, 0 left out when empty, 1 always written.
    // atributo: "name=value" set on the element.
    virtual TDAZuXmlNode *AddCampo(TDAZuTipoCampoXml tipo, const QString &ID, const QString &TAG, int min, int max,
                                   int ocorrencias, const ValorCampo &valor, const QString &descricao = {},
                                   bool limparTexto = true, const QString &atributo = {});
    // CNPJ or CPF by the number of digits. A number is never cut nor invented: a required empty
    // number is an alert and an empty CNPJ element.
    TDAZuXmlNode *AddCampoCNPJCPF(const QString &ID1, const QString &ID2, const QString &CNPJCPF,
                                  bool obrigatorio = true, bool preencheZeros = true);
    void AddAlerta(const QString &ID, const QString &TAG, const QString &descricao, const QString &alerta);
    TDAZuXmlNode *GerarSignature(const TSignature &assinatura);
    virtual bool GerarXml() = 0;
    virtual QString ObterNomeArquivo() const { return {}; }

protected:
    virtual std::unique_ptr<TDAZuXmlWriterOptions> CriarOpcoes() = 0;

private:
    TDAZuXmlNode *campoDoGerador(const std::function<void(TGerador &)> &escrever, bool limparTexto,
                                 const QString &atributo);
    TDAZuXmlNode *elementoDoCampo(const QString &TAG, const QString &conteudo, bool limparTexto,
                                  const QString &atributo);
    std::unique_ptr<TDAZuXmlWriterOptions> m_opcoes;
};

// A writer that needs no options of its own.
class TDAZuXmlWriterPadrao : public TDAZuXmlWriter {
protected:
    std::unique_ptr<TDAZuXmlWriterOptions> CriarOpcoes() override
    {
        return std::make_unique<TDAZuXmlWriterOptions>();
    }
};

// Readers of answers. LerConteudoNo: the node's trimmed text by type (QString, int, qlonglong,
// double, QDate, QDateTime, QTime or bool); integers keep their sign; a missing node or a number
// that cannot be read gives the type's zero value; a bad time throws base::Error.
QVariant LerConteudoNo(const TDAZuXmlNode *no, TDAZuTipoCampoXml tipo);
QString LerConteudoAtributo(const TDAZuXmlNode *no, const QString &nome);
// The text of the child CNPJ, or of CPF when that is empty.
QString LerCNPJCPF(const TDAZuXmlNode *no);
void LerSignature(const TDAZuXmlNode *no, TSignature &assinatura);

// Shorthands over a child found by local name.
QString LerTexto(const TDAZuXmlNode *pai, const QString &nome);
int LerInteiro(const TDAZuXmlNode *pai, const QString &nome);
QDateTime LerDataHora(const TDAZuXmlNode *pai, const QString &nome);

} // namespace dfe
