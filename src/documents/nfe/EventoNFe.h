// NF-e and NFC-e events: the event model (TInfEvento with its detail TDetEvento) and the batch
// writer TEventoNFe that turns 1 to 20 events into the envEvento message, reads them back from
// ini text and from event files.
#pragma once

#include "documents/model/ConversaoNFe.h"
#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/model/ListaNFe.h"
#include "documents/model/RetEvento.h"
#include "documents/dfe/Signature.h"
#include "platform/base/Currency.h"
#include "platform/base/Error.h"

#include <QDateTime>
#include <QString>

namespace nfe {

using base::Currency;
using dfe::TpcnTpEvento;

class EventoException : public base::Error {
public:
    using base::Error::Error;
};

// The recipient of an EPEC.
class TDestinatario {
public:
    QString UF;
    QString CNPJCPF;
    QString idEstrangeiro;
    QString IE;
};

class TitemPedidoCollectionItem {
public:
    int numItem = 0;
    Currency qtdeItem;
};
using TitemPedidoCollection = docfiscal::TListaNFe<TitemPedidoCollectionItem>;

class TautXMLCollectionItem {
public:
    QString CNPJCPF;
};
using TautXMLCollection = docfiscal::TListaNFe<TautXMLCollectionItem>;

// One payment of a financial reconciliation.
class TdetPagCollectionItem {
public:
    docfiscal::TpcnIndicadorPagamento indPag = docfiscal::ipVista;
    docfiscal::TpcnFormaPagamento tPag = docfiscal::fpDinheiro;
    QString xPag;
    Currency vPag;
    QDateTime dPag;
    QString CNPJPag;
    QString UFPag;
    QString CNPJIF;
    docfiscal::TpcnBandeiraCartao tBand = docfiscal::bcNenhum;
    QString cAut;
    QString CNPJReceb;
    QString UFReceb;
};
using TdetPagCollection = docfiscal::TListaNFe<TdetPagCollectionItem>;

// The kind-specific detail of an event; one class for every kind, each kind uses its own fields.
class TDetEvento {
public:
    // The correction letter's condition of use that an empty xCondUso stands for.
    static const QString &CondicaoUsoCCe();

    QString versao;
    QString descEvento;
    QString xCorrecao;
    // An empty value stores the fixed condition-of-use text of the correction letter.
    const QString &xCondUso() const { return m_xCondUso; }
    void SetxCondUso(const QString &valor);
    // Stores the value as it is, empty included: what an event of another kind read back holds.
    void SetxCondUsoSemPadrao(const QString &valor) { m_xCondUso = valor; }
    QString nProt;
    QString xJust;
    int cOrgaoAutor = 0;
    docfiscal::TpcnTipoAutor tpAutor = docfiscal::taEmpresaEmitente;
    QString verAplic;
    QDateTime dhEmi;
    dfe::TpcnTipoNFe tpNF = dfe::tnSaida;
    QString IE;
    TDestinatario dest;
    Currency vNF;
    Currency vICMS;
    Currency vST;
    TitemPedidoCollection itemPedido;
    QString idPedidoCancelado;
    QString chNFeRef;
    QDateTime dhEntrega;
    QString nDoc;
    QString xNome;
    double latGPS = 0;
    double longGPS = 0;
    QString hashComprovante;
    QDateTime dhHashComprovante;
    QString nProtEvento;
    TautXMLCollection autXML;
    docfiscal::TAutorizacao tpAutorizacao = docfiscal::taNaoPermite;
    QDateTime dhTentativaEntrega;
    int nTentativa = 0;
    docfiscal::TtpMotivo tpMotivo = docfiscal::tmNaoEncontrado;
    QString xJustMotivo;
    QString hashTentativaEntrega;
    QDateTime dhHashTentativaEntrega;
    // The state whose UTC offset the delivery-failure date-times carry.
    QString UF;
    TdetPagCollection detPag;

private:
    QString m_xCondUso;
};

class TInfEvento {
public:
    // Recomputed and stored by TEventoNFe::GerarXml.
    QString id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    // Author's CNPJ or CPF; empty: the issuer's document taken from the key.
    QString CNPJ;
    // The receiving body; 0 stands for the state of the key (its first two digits, 0 when they are
    // no number).
    int cOrgao() const;
    void SetcOrgao(int valor) { m_cOrgao = valor; }
    QString chNFe;
    // Local time of the author.
    QDateTime dhEvento;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    int nSeqEvento = 0;
    // Kept with the event; the writer writes TEventoNFe::Versao.
    QString versaoEvento;
    TDetEvento detEvento;

    // The kind's descEvento text ("Carta de Correcao"); empty for kinds of no document family.
    QString DescEvento() const;
    // The kind's six-digit code; empty when the kind has none.
    QString TipoEvento() const;
    // The printed description of any kind ("CARTA DE CORREÇÃO ELETRÔNICA"; "Não Definido").
    static QString DescricaoTipoEvento(dfe::TpcnTpEvento tipo);

private:
    int m_cOrgao = 0;
};

class TInfEventoCollectionItem {
public:
    TInfEvento InfEvento;
    // Signature values, when known (an event read back from a signed file).
    dfe::TSignature signature;
    // The authority's answer to this event.
    docfiscal::TRetInfEvento RetInfEvento;
    // The event's XML, when it was read from a file.
    QString XML;
};
using TInfEventoCollection = docfiscal::TListaNFe<TInfEventoCollectionItem>;

class TEventoNFe : public dfe::TDAZuXmlWriter {
public:
    TEventoNFe();
    ~TEventoNFe() override;

    qint64 idLote = 0;
    TInfEventoCollection Evento;
    // Layout version: every versao attribute and verEvento.
    QString Versao = QStringLiteral("1.00");
    // The one-line text of the last GerarXml.
    QString XmlEnvio;

    // Writes the batch into XmlEnvio and each event's id. False when the writing raised alerts
    // (ListaDeAlertas): such a batch must not be signed nor sent.
    bool GerarXml() override;
    // The file name of the batch for a kind; throws EventoException for a kind without one.
    using dfe::TDAZuXmlWriter::ObterNomeArquivo;
    QString ObterNomeArquivo(dfe::TpcnTpEvento tipo) const;

    // Events from ini text or an ini file (Evento is emptied first); with CCe every event is a
    // correction letter. Throws base::Error when the text is neither ini text nor an existing file.
    bool LerFromIni(const QString &AIniString, bool CCe = false);
    // Appends the event read from an event file, batch message or authorised-event file; nothing is
    // appended when the text cannot be read. A file that cannot be opened or is not UTF-8 throws
    // base::Error with the message to show.
    bool LerXML(const QString &CaminhoArquivo);
    bool LerXMLFromString(const QString &AXML);

protected:
    std::unique_ptr<dfe::TDAZuXmlWriterOptions> CriarOpcoes() override;
};

} // namespace nfe
