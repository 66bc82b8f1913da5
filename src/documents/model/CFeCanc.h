// TCFeCanc: the cancellation of a CF-e, as the point of sale asks the SAT/MF-e device for it and as
// the device returns it signed. TCFeCancW writes its XML (root CFeCanc), TCFeCancR reads it back.
#pragma once

#include "documents/model/CFe.h"

namespace docfiscal {

// The cancellation's own groups: fewer fields than the sale's namesakes, and no environment.
namespace cfecanc {

// One emission date-time seen as a date and a time: setting one keeps the other.
class TEmissao {
public:
    QDate dEmi() const { return m_emissao.date(); }
    QTime hEmi() const { return m_emissao.time(); }
    void setDEmi(const QDate &data) { m_emissao = QDateTime(data, hEmi().isValid() ? hEmi() : QTime(0, 0)); }
    void setHEmi(const QTime &hora) { m_emissao = QDateTime(dEmi(), hora.isValid() ? hora : QTime(0, 0)); }
    const QDateTime &Emissao() const { return m_emissao; }
    void setEmissao(const QDateTime &emissao) { m_emissao = emissao; }

private:
    QDateTime m_emissao;
};

class TInfCFe : public TEmissao {
public:
    double versao = 0;
    // The bare 44-digit key of the cancellation CF-e; the document's Id carries a "CFe" prefix.
    QString ID;
    // The identifier of the cancelled CF-e as the device knows it ("CFe" and its 44 digits).
    QString chCanc;
};

class Tide : public TEmissao {
public:
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    QString CNPJ; // the software house's
    QString signAC;
    QString assinaturaQRCODE;
    int numeroCaixa = 0;
};

class TenderEmit {
public:
    QString xLgr, nro, xCpl, xBairro, xMun;
    int CEP = 0;
};

class TEmit {
public:
    QString CNPJ, xNome, xFant;
    TenderEmit EnderEmit;
    QString IE, IM;
};

class TDest {
public:
    QString CNPJCPF;
};

class TTotal {
public:
    base::Currency vCFe;
};

class TInfAdic {
public:
    cfe::TobsFiscoCollection obsFisco;
};

} // namespace cfecanc

class TCFeCanc {
public:
    TCFeCanc() { Clear(); }

    bool IdentarXML = false;
    cfecanc::TInfCFe infCFe;
    cfecanc::Tide ide;
    cfecanc::TEmit Emit;
    cfecanc::TDest Dest;
    QString NomeArquivo;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    int TamanhoIdentacao = 3;
    cfecanc::TTotal Total;
    cfecanc::TInfAdic InfAdic;
    dfe::TSignature signature;
    // The XML of record, as generated (UTF-8 with its declaration) or as given, byte for byte.
    QByteArray XMLOriginal;
    // The alerts of the last GerarXML; empty when the writer found none.
    QStringList ListaDeAlertas;

    void Clear();
    // Empties what belongs to one cancellation; the device, the point of sale and the issuer stay.
    void ClearSessao();
    // The request for cancelling `venda` (a CF-e the device issued): the key it cancels, the
    // point of sale's identification and the buyer's document, from the sale. Clears first.
    void PreencherDaVenda(const TCFe &venda);

    // Writes the model from the current fields, keeps the text in XMLOriginal and returns it; the
    // writer's alerts go to ListaDeAlertas.
    QByteArray GerarXML(bool ApenasTagsAplicacao);
    bool XMLSemAlertas() const { return ListaDeAlertas.isEmpty(); }
    QByteArray AsXMLString();
    // Reads the text into the model (cleared first) and keeps it unchanged as the XML of record.
    void SetXMLString(const QByteArray &AValue);
    bool LoadFromFile(const QString &CaminhoArquivo);
    bool SaveToFile(const QString &CaminhoArquivo);
};

// A batch of whole cancellations: New appends and returns one.
using TLoteCFeCancCollection = TListaNFe<TCFeCanc>;

} // namespace docfiscal
