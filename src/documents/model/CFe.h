// TCFe: the CF-e of the SAT and MF-e devices as the sale closing fills it and as the device returns
// it: groups, lists and their defaults. TCFeW writes it as XML and TCFeR reads it back.
#pragma once

#include "documents/model/ListaNFe.h"
#include "documents/dfe/Signature.h"
#include "documents/dfe/Tipos.h"
#include "platform/base/Currency.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace docfiscal {

// The groups keep the layout's names; the namespace keeps them apart from the NF-e's.
namespace cfe {

class TInfCFe {
public:
    base::Currency versao;
    base::Currency versaoDadosEnt;
    int versaoSB = 0;
    // The bare 44-digit access key: the device's "CFe" prefix is dropped when read.
    QString ID;
    void Clear() { *this = TInfCFe(); }
};

class Tide {
public:
    int cUF = 0;
    int cNF = 0;
    int modelo = 0;
    int nserieSAT = 0;
    int nCFe = 0;
    int cDV = 0;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taHomologacao;
    QString CNPJ; // the software house's
    QString signAC;
    QString assinaturaQRCODE;
    int numeroCaixa = 0;

    // One emission date-time seen as a date and a time: setting one keeps the other.
    QDate dEmi() const { return m_emissao.date(); }
    QTime hEmi() const { return m_emissao.time(); }
    void setDEmi(const QDate &data) { m_emissao = QDateTime(data, hEmi().isValid() ? hEmi() : QTime(0, 0)); }
    void setHEmi(const QTime &hora) { m_emissao = QDateTime(dEmi(), hora.isValid() ? hora : QTime(0, 0)); }
    const QDateTime &Emissao() const { return m_emissao; }
    void setEmissao(const QDateTime &emissao) { m_emissao = emissao; }

    void Clear() { *this = Tide(); }
    // The part that changes with every sale; the device, the layout and the point of sale stay.
    void ClearSessao()
    {
        cNF = 0;
        nCFe = 0;
        m_emissao = {};
        cDV = 0;
        assinaturaQRCODE.clear();
    }

private:
    QDateTime m_emissao;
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
    dfe::TpcnRegTrib cRegTrib = dfe::RTSimplesNacional;
    dfe::TpcnRegTribISSQN cRegTribISSQN = dfe::RTISSNenhum;
    dfe::TpcnindRatISSQN indRatISSQN = dfe::irSim;
    void Clear() { *this = TEmit(); }
};

class TDest {
public:
    QString CNPJCPF, xNome;
};

class TEntrega {
public:
    QString xLgr, nro, xCpl, xBairro, xMun, UF;
    bool Vazia() const
    {
        return xLgr.isEmpty() && nro.isEmpty() && xCpl.isEmpty() && xBairro.isEmpty() && xMun.isEmpty() &&
               UF.isEmpty();
    }
};

class TobsFiscoDetCollectionItem {
public:
    QString xCampoDet, xTextoDet;
};
using TobsFiscoDetCollection = TListaNFe<TobsFiscoDetCollectionItem>;

class TProd {
public:
    QString cProd, cEAN;
    bool EhCombustivel = false;
    QString xProd, NCM, CEST, CFOP, uCom;
    double qCom = 0;
    double vUnCom = 0;
    base::Currency vProd;
    dfe::TpcnindRegra indRegra = dfe::irArredondamento;
    base::Currency vDesc, vOutro, vItem, vRatDesc, vRatAcr;
    TobsFiscoDetCollection obsFiscoDet;
    qint64 cANP = 0;
};

class TICMS {
public:
    dfe::TpcnOrigemMercadoria orig = dfe::oeNacional;
    dfe::TpcnCSTIcms CST = dfe::cst00;
    dfe::TpcnCSOSNIcms CSOSN = dfe::csosnVazio;
    base::Currency pICMS, vICMS;
};

class TPIS {
public:
    dfe::TpcnCstPis CST = dfe::pis01;
    base::Currency vBC, pPIS, vPIS, qBCProd, vAliqProd;
};

class TPISST {
public:
    base::Currency vBc, pPis, qBCProd, vAliqProd, vPIS;
};

class TCOFINS {
public:
    dfe::TpcnCstCofins CST = dfe::cof01;
    base::Currency vBC, pCOFINS, vCOFINS, vAliqProd, qBCProd;
};

class TCOFINSST {
public:
    base::Currency vBC, pCOFINS, qBCProd, vAliqProd, vCOFINS;
};

class TISSQN {
public:
    base::Currency vDeducISSQN, vBC, vAliq, vISSQN;
    int cMunFG = 0;
    QString cListServ, cServTribMun;
    int cNatOp = 0;
    dfe::TpcnindIncentivo indIncFisc = dfe::iiNao;
};

class TImposto {
public:
    base::Currency vItem12741;
    TICMS ICMS;
    TPIS PIS;
    TPISST PISST;
    TCOFINS COFINS;
    TCOFINSST COFINSST;
    TISSQN ISSQN;
};

class TDetCollectionItem {
public:
    int nItem = 0;
    TProd Prod;
    TImposto Imposto;
    QString infAdProd;
};
using TDetCollection = TListaNFe<TDetCollectionItem>;

class TICMSTot {
public:
    base::Currency vICMS, vProd, vDesc, vPIS, vCOFINS, vPISST, vCOFINSST, vOutro;
};

class TISSQNtot {
public:
    base::Currency vBC, vISS, vPIS, vCOFINS, vPISST, vCOFINSST;
};

class TDescAcrEntr {
public:
    base::Currency vDescSubtot, vAcresSubtot;
};

class TTotal {
public:
    TICMSTot ICMSTot;
    base::Currency vCFe;
    TISSQNtot ISSQNtot;
    TDescAcrEntr DescAcrEntr;
    base::Currency vCFeLei12741;
};

class TMPCollectionItem {
public:
    dfe::TpcnCodigoMP cMP = dfe::mpDinheiro;
    base::Currency vMP;
    int cAdmC = 0;
    QString cAut;
};

// The payments with the change given.
class TMPCollection : public TListaNFe<TMPCollectionItem> {
public:
    base::Currency vTroco;
    void Clear()
    {
        TListaNFe<TMPCollectionItem>::Clear();
        vTroco = {};
    }
};

class TobsFiscoCollectionItem {
public:
    QString xCampo, xTexto;
};
using TobsFiscoCollection = TListaNFe<TobsFiscoCollectionItem>;

class TInfAdic {
public:
    QString infCpl;
    TobsFiscoCollection obsFisco;
};

} // namespace cfe

class TCFe {
public:
    TCFe() { Clear(); }

    bool IdentarXML = false;
    cfe::TInfCFe infCFe;
    cfe::Tide ide;
    cfe::TEmit Emit;
    cfe::TDest Dest;
    cfe::TEntrega Entrega;
    cfe::TDetCollection Det;
    QString NomeArquivo;
    bool RetirarAcentos = true;
    bool RetirarEspacos = true;
    int TamanhoIdentacao = 3;
    cfe::TTotal Total;
    cfe::TMPCollection Pagto;
    cfe::TInfAdic InfAdic;
    cfe::TobsFiscoCollection obsFisco;
    dfe::TSignature signature;
    // The XML of record: the text last generated (UTF-8 with its declaration) or given, byte for
    // byte; empty until then and after Clear or ClearSessao.
    QByteArray XMLOriginal;
    bool AjustarTagNro = true;
    // The alerts of the last GerarXML (sizes, missing values); empty when the writer found none.
    // Reading an XML leaves them: they tell what the application sent.
    QStringList ListaDeAlertas;

    // Everything back to its state after construction, the options aside.
    void Clear();
    // Ready for the next sale: the device, the layout, the point of sale and the issuer stay
    // (infCFe, cUF, modelo, nserieSAT, tpAmb, CNPJ, signAC, numeroCaixa, Emit).
    void ClearSessao();

    // Writes the model (the application form the device receives, or the full document) from the
    // current fields, keeps it in XMLOriginal and returns it; the writer's alerts go to
    // ListaDeAlertas. A sale that raised alerts is still written: the caller decides.
    QByteArray GerarXML(bool ApenasTagsAplicacao);
    bool XMLSemAlertas() const { return ListaDeAlertas.isEmpty(); }
    // The XML of record, or the full document generated now when there is none.
    QByteArray AsXMLString();
    // Reads a CF-e (a device's answer, a stored file's text) into the model and keeps the text,
    // unchanged, as the XML of record. A full document replaces the model; the application form
    // is read on top of it. Throws base::Error for a text that cannot be read.
    void SetXMLString(const QByteArray &AValue);
    bool LoadFromFile(const QString &CaminhoArquivo);
    // Writes AsXMLString to the file; throws base::Error when it cannot.
    bool SaveToFile(const QString &CaminhoArquivo);
    // Fills the model from INI text or an INI file without clearing it first (lists are appended
    // to). False, with the model cleared, when a value cannot be read; base::Error when the
    // argument is neither INI text nor an existing file.
    bool LoadFromIni(const QString &IniArquivoOuString);
};

// A batch of whole CF-e, as the SAT driver reads a device's batch: New appends and returns one.
using TLoteCFeCollection = TListaNFe<TCFe>;

} // namespace docfiscal
