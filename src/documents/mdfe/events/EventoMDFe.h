// MDF-e events: the event model (TInfEvento with its detail TDetEvento and the authority's answer
// TRetInfEvento) and the writer TEventoMDFe of the eventoMDFe message, which also reads an event
// back from an event file, a processed event or ini text.
#pragma once

#include "documents/dfe/DAZuXmlWriter.h"
#include "documents/dfe/Signature.h"
#include "documents/dfe/Tipos.h"
#include "documents/mdfe/model/MDFe.h"
#include "platform/base/Error.h"

#include <QDate>
#include <QDateTime>
#include <QString>

namespace mdfe {

class EventoException : public base::Error {
public:
    using base::Error::Error;
};

struct TInfDocCollectionItem {
    int cMunDescarga = 0;
    QString xMunDescarga;
    QString chNFe;
};
using TInfDocCollection = TColecaoMDFe<TInfDocCollectionItem>;

struct TInfViagens {
    int qtdViagens = 0;
    int nroViagem = 0;
};

// The detail of an event; each type uses its own members.
struct TDetEvento {
    QString versaoEvento;
    // As read back; the writer writes the type's DescEvento.
    QString descEvento;
    QString nProt;
    QDate dtEnc;
    int cUF = 0;
    int cMun = 0;
    QString xJust;
    QString xNome;
    QString CPF;
    int cMunCarrega = 0;
    QString xMunCarrega;
    TInfDocCollection infDoc;
    TInfViagens infViagens;
    TinfPagCollection infPag;
    dfe::TIndicador indEncPorTerceiro = dfe::tiNao;
};

class TInfEvento {
public:
    // "ID" + code + key digits + sequence: set by GerarXml, or as read.
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    // The author; empty: the issuer the key carries.
    QString CNPJCPF;
    // The stored organ, else the first two characters of the key as a number (0 when they are none).
    int cOrgao() const;
    void SetcOrgao(int valor) { m_cOrgao = valor; }
    QString chMDFe;
    QDateTime dhEvento;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    int nSeqEvento = 0;
    // As read back; the writer writes TEventoMDFe::Versao.
    QString versaoEvento;
    TDetEvento detEvento;

    // The text of descEvento for the type; empty for a type of no MDF-e use.
    QString DescEvento() const;
    // The six-digit code of tpEvento; empty when it has none.
    QString TipoEvento() const;
    // The long description of any type ("CANCELAMENTO DO MDF-e"; "Não Definido").
    static QString DescricaoTipoEvento(dfe::TpcnTpEvento tipo);

private:
    int m_cOrgao = 0;
};

struct TRetInfEvento {
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cOrgao = 0;
    // 135 and 136: registered.
    int cStat = 0;
    QString xMotivo;
    QString chMDFe;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest;
    QString emailDest;
    QDateTime dhRegEvento;
    QString nProt;
    // The answer's infEvento element as text.
    QString XML;
    // Where the processed event was saved.
    QString NomeArquivo;
};

struct TInfEventoCollectionItem {
    TInfEvento InfEvento;
    dfe::TSignature signature;
    TRetInfEvento RetInfEvento;
    // The text the event was read from.
    QString XML;
};
using TInfEventoCollection = TColecaoMDFe<TInfEventoCollectionItem>;

class TEventoMDFe : public dfe::TDAZuXmlWriter {
public:
    TEventoMDFe();
    ~TEventoMDFe() override;

    qint64 idLote = 0;
    TInfEventoCollection Evento;
    // Layout version of the event ("3.00" or "1.00"): versao and versaoEvento.
    QString Versao = QStringLiteral("3.00");
    // The one-line text of the last GerarXml.
    QString XmlEnvio;

    // Writes the first event into XmlEnvio (and its Id into the event). False when the writing
    // raised alerts (ListaDeAlertas): such an event must not be signed nor sent.
    bool GerarXml() override;
    // chMDFe of the first event followed by the type's suffix; a type without one throws
    // EventoException.
    using dfe::TDAZuXmlWriter::ObterNomeArquivo;
    QString ObterNomeArquivo(dfe::TpcnTpEvento tipo) const;

    // Appends the event of an event file, processed event or answer; a text that cannot be read
    // appends nothing. A read Id that disagrees with the event's own fields is kept and reported
    // among the alerts. LerXML throws base::Error when the file cannot be read.
    bool LerXML(const QString &CaminhoArquivo);
    bool LerXMLFromString(const QString &AXML);
    // The events of ini text or an ini file (Evento emptied first). Throws base::Error for a text
    // that is neither, and EventoException for more than one event with documents, trips or
    // payments, whose sections name no event (nothing is changed then).
    bool LerFromIni(const QString &AIniString);

protected:
    std::unique_ptr<dfe::TDAZuXmlWriterOptions> CriarOpcoes() override;
};

// The Id the writer gives an event of these fields.
QString IdEventoMDFe(const TInfEvento &evento);
// The MDF-e namespace of the standard.
const QString &NamespaceMDFe();

} // namespace mdfe
