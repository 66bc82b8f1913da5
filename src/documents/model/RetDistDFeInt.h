// TRetDistDFeInt: the answer of the national document-distribution service (retDistDFeInt): every
// docZip unpacked (Base64, gzip) and typed as a document summary, a full authorised document, an
// event summary or a full authorised event, each with its typed record.
#pragma once

#include "documents/dfe/DAZuXmlDocument.h"
#include "documents/dfe/Leitor.h"
#include "documents/model/ListaNFe.h"
#include "documents/dfe/Tipos.h"
#include "platform/base/Currency.h"

#include <QDateTime>
#include <QString>

namespace docfiscal {

class TresDFe {
public:
    QString chDFe, CNPJCPF, xNome, IE;
    QDateTime dhEmi;
    dfe::TpcnTipoNFe tpNF = dfe::tnEntrada;
    base::Currency vNF;
    QString digVal;
    QDateTime dhRecbto;
    QString nProt;
    dfe::TSituacaoDFe cSitDFe = dfe::snAutorizado;
};

class TresEvento {
public:
    int cOrgao = 0;
    QString CNPJCPF, chDFe;
    QDateTime dhEvento;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    int nSeqEvento = 0;
    QString xEvento;
    QDateTime dhRecbto;
    QString nProt;
};

class TDetEventoCTe {
public:
    QString chCTe;
    dfe::TpcteModal modal = dfe::mdRodoviario;
    QDateTime dhEmi;
    QString nProt;
    QDateTime dhRecbto;
};

class TDetEventoEmit {
public:
    QString CNPJ, IE, xNome;
};

class TitensAverbadosCollectionItem {
public:
    QDateTime dhEmbarque, dhAverbacao;
    QString nDue;
    int nItem = 0, nItemDue = 0, qItem = 0, motAlteracao = 0;
};

using TitensAverbadosCollection = TListaNFe<TitensAverbadosCollectionItem>;

class TprocEvento_DetEvento {
public:
    QString versao, descEvento, nProt, xJust, xCorrecao;
    int tpAutor = 0;
    QString verAplic;
    TDetEventoCTe CTe;
    // The layout calls it emit, a word Qt keeps for itself.
    TDetEventoEmit Emit;
    TitensAverbadosCollection itensAverbados;
};

class TprocEvento_RetInfEvento {
public:
    QString Id;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cOrgao = 0, cStat = 0;
    QString xMotivo, chDFe;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    QString xEvento;
    int nSeqEvento = 0;
    QString CNPJDest, emailDest;
    int cOrgaoAutor = 0;
    QDateTime dhRegEvento;
    QString nProt;
};

class TprocEvento {
public:
    QString Id;
    int cOrgao = 0;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString CNPJ, chDFe;
    QDateTime dhEvento;
    dfe::TpcnTpEvento tpEvento = dfe::teNaoMapeado;
    int nSeqEvento = 0;
    QString verEvento;
    TprocEvento_DetEvento detEvento;
    TprocEvento_RetInfEvento RetinfEvento;
};

class TdocZipCollectionItem {
public:
    QString NSU;
    dfe::TSchemaDFe schema = dfe::schresNFe;
    // The packed content as received (Base64).
    QString InfZip;
    TresDFe resDFe;
    TresEvento resEvento;
    TprocEvento procEvento;
    // The unpacked element with "<?xml version="1.0" encoding="UTF-8"?>" in front; empty when the
    // item could not be unpacked or typed.
    QString XML;
    // Why the item was skipped (unknown schema, bad Base64 or gzip, not UTF-8); empty when read.
    QString Erro;
    // Set by the distribution service when it names and saves the item.
    QString NomeArq;
};

using TdocZipCollection = TListaNFe<TdocZipCollectionItem>;

class TRetDistDFeInt {
public:
    // "NFe", "CTe" or "MDFe".
    explicit TRetDistDFeInt(const QString &tipoDocumento);

    // The caller puts the answer in Leitor.Arquivo.
    dfe::TLeitor Leitor;
    QString versao;
    dfe::TpcnTipoAmbiente tpAmb = dfe::taProducao;
    QString verAplic;
    int cStat = 0;
    QString xMotivo;
    QDateTime dhResp;
    QString ultNSU, maxNSU;
    // The whole answer as read.
    QString XML;
    TdocZipCollection docZip;

    // False when the answer is malformed or has no retDistDFeInt. A docZip that cannot be unpacked
    // or typed keeps its NSU and the reason in Erro and the reading goes on, so that ultNSU can
    // still move past it.
    bool LerXml();
    // The file read (by its byte-order mark, else UTF-8) into Leitor.Arquivo, then LerXml; throws
    // base::Error when the file cannot be read.
    bool LerXMLFromFile(const QString &arquivo);

private:
    void lerItem(TdocZipCollectionItem &item);
    void lerDocumentoCompleto(const dfe::TDAZuXmlNode *proc, TresDFe &r) const;
    void lerEventoCompleto(const dfe::TDAZuXmlNode *proc, TprocEvento &e) const;
    QString m_tipo;
};

} // namespace docfiscal
