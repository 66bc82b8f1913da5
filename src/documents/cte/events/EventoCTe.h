// CT-e events: the event model (TInfEvento with its details TDetEvento, the answer item
// TRetInfEvento) and the writer TEventoCTe, which turns the first event of its list into the
// eventoCTe message, names event files and rebuilds events from event XML or ini text.
#pragma once

#include "documents/cte/model/ConversaoCTe.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/Signature.h"
#include "documents/model/ListaNFe.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"

#include <QDateTime>
#include <QString>

namespace cte {

using base::Currency;
template <typename T>
using TDAZuObjectList = docfiscal::TListaNFe<T>;

class EventoException : public base::Error {
public:
    using base::Error::Error;
};

class TInfCorrecaoCollectionItem {
public:
    QString grupoAlterado;
    QString campoAlterado;
    QString valorAlterado;
    int nroItemAlterado = 0;
};
using TInfCorrecaoCollection = TDAZuObjectList<TInfCorrecaoCollectionItem>;

class TInfEspecieCollectionItem {
public:
    TEspecie tpEspecie = teNumerario;
    Currency vEspecie;
};
using TInfEspecieCollection = TDAZuObjectList<TInfEspecieCollectionItem>;

// A party of a GTV item, and the issuer of an event the authority registers.
class TInfRemDest {
public:
    QString CNPJCPF;
    QString IE;
    QString UF;
    QString xNome;
};

class TInfGTVCollectionItem {
public:
    QString nDoc;
    QString id;
    QString serie;
    QString subserie;
    QDateTime dEmi;
    int nDV = 0;
    Currency qCarga;
    TInfEspecieCollection infEspecie;
    TInfRemDest rem;
    TInfRemDest dest;
    QString placa;
    QString UF;
    QString RNTRC;
};
using TInfGTVCollection = TDAZuObjectList<TInfGTVCollectionItem>;

class TInfEntregaCollectionItem {
public:
    QString chNFe;
};
using TInfEntregaCollection = TDAZuObjectList<TInfEntregaCollectionItem>;

class TMDFe {
public:
    QString chMDFe;
    dfe::TpcteModal modal = dfe::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

// The details of an event; one class for every type, each type uses its own fields.
class TDetEvento {
public:
    // The conditions of use a correction letter always carries.
    static const QString &CondicaoUsoCCe();

    QString descEvento;
    QString nProt;
    QString xJust;
    QString xOBS;
    // Always "1" when written; kept as read back.
    QString indDesacordoOper;
    Currency vICMS;
    Currency vICMSST;
    Currency vTPrest;
    Currency vCarga;
    TpcteTomador toma = tmRemetente;
    QString UF;
    QString CNPJCPF;
    QString IE;
    dfe::TpcteModal modal = dfe::mdRodoviario;
    QString UFIni;
    QString UFFim;
    TpcteTipoCTe tpCTe = tcNormal;
    QDateTime dhEmi;
    QString xRegistro;
    QString nDoc;
    TInfCorrecaoCollection infCorrecao;
    // Any value assigned stores the fixed conditions-of-use text.
    const QString &xCondUso() const { return CondicaoUsoCCe(); }
    void SetxCondUso(const QString &) {}
    TInfGTVCollection infGTV;
    QDateTime dhEntrega;
    QString xNome;
    QString hashEntrega;
    QDateTime dhHashEntrega;
    double latitude = 0;
    double longitude = 0;
    TInfEntregaCollection infEntrega;
    QString nProtCE;
    QDateTime dhTentativaEntrega;
    int nTentativa = 0;
    TtpMotivo tpMotivo = tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    QDateTime dhHashTentativaEntrega;
    QString nProtIE;
    // Events the authority registers: filled only when an answer is read.
    TMDFe MDFe;
    TInfRemDest Emit; // "emit" is a Qt keyword macro
    int cUFTransito = 0;
    int cUnidFiscal = 0;
    QString xUnidFiscal;
    QDateTime dhPass;
    QString CPFFunc;
    QString xFunc;
    QString tpTransm;
    QString tpSentido;
    QString placa;
    QString chMDFe;
    QString SegCodBarras;
};

class TInfEvento {
public:
    // Set by the writer.
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    // The author's CNPJ or CPF; empty: the issuer's, taken from the key.
    QString CNPJ;
    // The stored value, or the state code of the key's first two digits (0 when not numeric).
    int cOrgao() const;
    void SetcOrgao(int valor) { m_cOrgao = valor; }
    QString chCTe;
    QDateTime dhEvento;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    int nSeqEvento = 0;
    QString versaoEvento;
    TDetEvento detEvento;

    // The text written as descEvento; empty for types without one.
    QString DescEvento() const;
    // The six-digit code; empty when the type has none.
    QString TipoEvento() const;
    // The printed description of any type; "Não Definido" for the others.
    static QString DescricaoTipoEvento(dfe::TpcnTpEvento tipo);

private:
    int m_cOrgao = 0;
};

// The authority's answer to one event.
class TRetInfEvento {
public:
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cOrgao = 0;
    int cStat = 0;
    QString xMotivo;
    QString chCTe;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    QDateTime dhRegEvento;
    QString nProt;
    QString XML;
    QString NomeArquivo;
};

class TInfEventoCollectionItem {
public:
    TInfEvento InfEvento;
    dfe::TSignature signature;
    TRetInfEvento RetInfEvento;
    // The event XML, when the item was read from one.
    QString XML;
};
using TInfEventoCollection = TDAZuObjectList<TInfEventoCollectionItem>;

class TEventoCTe : public dfe::TDAZuXmlWriter {
public:
    TEventoCTe();
    ~TEventoCTe() override;

    qint64 idLote = 0;
    TInfEventoCollection Evento;
    // Layout version of the event message ("4.00").
    QString Versao = QStringLiteral("4.00");
    // Set by GerarXml from Versao.
    TVersaoCTe VersaoDF = ve400;
    QString XmlEnvio;

    // Writes the first event of Evento (one eventoCTe carries one event) into XmlEnvio. False when
    // the writing raised alerts (ListaDeAlertas): such an event must not be signed nor sent.
    bool GerarXml() override;
    // The file name for an event type; throws EventoException for a type without one.
    using dfe::TDAZuXmlWriter::ObterNomeArquivo;
    QString ObterNomeArquivo(dfe::TpcnTpEvento tipo) const;

    // Appends one event rebuilt from an event file, a processed event or an answer; the item is
    // appended, holding the text, even when it cannot be read. A file that cannot be opened
    // throws base::Error.
    bool LerXML(const QString &CaminhoArquivo);
    bool LerXMLFromString(const QString &AXML);
    // Events from ini text or an ini file (Evento is emptied first). `CCe` is not used. Throws
    // base::Error when the text is neither ini text nor an existing file, and when it holds more
    // than one correction letter or delivery event, whose detail sections cannot be told apart.
    bool LerFromIni(const QString &AIniString, bool CCe = false);

protected:
    std::unique_ptr<dfe::TDAZuXmlWriterOptions> CriarOpcoes() override;
};

} // namespace cte
