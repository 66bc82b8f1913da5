// TNFe: one NF-e (model 55) or NFC-e (model 65) as plain data, filled by the issuing screens and the
// readers, written by TNFeW. It validates and formats nothing; the writer applies the layout.
#pragma once

#include "documents/dfe/ElementosLidos.h"
#include "documents/model/NFeGrupos.h"
#include "documents/model/ProcNFe.h"
#include "documents/dfe/Signature.h"

namespace docfiscal {

class TNFe {
public:
    // Both countries are Brazil (1058, "BRASIL"); every other field is zero, empty or its first member.
    TNFe();

    TInfNFe infNFe;
    TIde Ide;
    TEmit Emit;
    TAvulsa Avulsa; // written only when its CNPJ is set
    TDest Dest;
    TRetirada Retirada;
    TEntrega Entrega;
    TautXMLCollection autXML;
    TDetCollection Det;
    TTotal Total;
    TTransp Transp;
    TCobr Cobr;
    TpagCollection pag;
    TinfIntermed infIntermed;
    TInfAdic InfAdic;
    TExporta exporta;
    TCompra compra;
    TCana cana;
    TinfNFeSupl infNFeSupl;
    dfe::TSignature signature;
    // A protocol number here makes the writer wrap the document in nfeProc.
    TProcNFe procNFe;
    TinfRespTec infRespTec;
    Tagropecuario agropecuario;
    // The elements of the document as the reader found it: written back, exactly these are put
    // out, with their values as read (an empty one empty, a zero as zero), its key kept and no
    // default of the writer's added. Empty for a document built here; clearing it makes the
    // writer treat a read document as one of its own.
    dfe::TElementosLidos ElementosLidos;

    // Copies the whole document; the two documents share nothing afterwards.
    void Assign(const TNFe &Source);
};

} // namespace docfiscal
