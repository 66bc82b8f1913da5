// TCTeR: reads the XML of one CT-e, CT-e OS, GTV-e or simplified CT-e (layouts 2.00 to 4.00), bare
// or inside its authorisation wrapper, back into a TCTe: one parse of the text, each group's
// fields read through the writer's field tables, and the record of which elements the document
// had, so that it is written back as it was.
#pragma once

#include "documents/cte/model/CTe.h"
#include "documents/cte/xml/CTeCampos.h"
#include "documents/dfe/CamposXML.h"
#include "documents/dfe/Leitor.h"

namespace cte {

class TCTeR {
public:
    // The model is filled in place and is not owned; it is not cleared first: a group the
    // document lacks leaves the model's as it was.
    explicit TCTeR(TCTe &cte);

    // The caller puts the XML text here before LerXml.
    dfe::TLeitor Leitor;
    TCTe &CTe;
    // From infCte's versao: 2 gives ve200, 3 ve300, 4 ve400, anything else ve200.
    TVersaoCTe VersaoDF = ve200;

    // Reads Leitor.Arquivo into CTe and returns true. Throws base::Error with "Não encontrei o
    // atributo: Id" or "...: versao" when infCte lacks them, and with a Portuguese text when cCT,
    // CFOP, a unit code or a delivery time is not what it must be; what was read before the
    // failure stays in the model.
    bool LerXml();

private:
    // Frame and identification.
    void lerInfCte();
    void lerIde();
    void lerTomadorIde();
    void lerCompl();
    void lerEntrega();

    // Issuer and parties.
    void lerEmit();
    void lerToma();
    void lerRem();
    void lerExped();
    void lerReceb();
    void lerDest();
    void lerEndereco(int nivel, const QString &tag, TEndereco &endereco);
    // The pick-up (rem) or delivery (dest) place, at level 2.
    void lerLocal(const QString &tag, TLocColeta &local);
    void lerOrigemDestino(const QString &tag, TEnderEmit &endereco);

    // Service value, taxes and the closing groups.
    void lerVPrest();
    void lerComp(int nivel, TCompCollection &lista);
    void lerImp();
    void lerICMS();
    void lerInfCteComp();
    void lerInfCteAnu();
    void lerAutXML();
    void lerInfRespTec();
    void lerInfCTeSupl();
    void lerSignature();
    void lerProtCTe();

    // Normal content (CTeRNormal.cpp).
    void lerInfCTeNorm();
    void lerListasDiretas();
    void lerInfCarga(int nivel, TInfCarga &carga);
    void lerInfDoc(int nivel, TInfDoc &doc);
    template <class D>
    void lerUnidades(int nivel, D &documento);
    void lerUnidCarga(int nivel, TinfUnidCargaCollection &lista);
    void lerDocAnt();
    void lerPeri(int nivel, TPeriCollection &lista);
    void lerCobr(int nivel, TCobr &cobr);
    void lerInfCteSub(int nivel, TInfCteSub &sub);

    // Modal groups (CTeRModais.cpp).
    void lerRodo(TRodo &rodo);
    void lerRodoOS();
    void lerAereo(TAereo &aereo);
    void lerAquav(TAquav &aquav);
    void lerFerrov();
    void lerDuto();
    void lerMultimodal();

    // GTV-e and simplified CT-e (CTeRModais.cpp).
    void lerDetGTV();
    void lerDet();
    void lerInfModalSimplificado();
    void lerTotal();

    // Field reads on the current group of the reader in use; an absent tag gives an empty text,
    // 0 or a null date.
    QString texto(const QString &tag);
    int inteiro(const QString &tag);
    Currency moeda(const QString &tag);
    double real(const QString &tag);
    QDateTime data(const QString &tag);
    QDateTime dataHora(const QString &tag);
    // A whole number that must be there: anything else stops the reading with a message.
    int inteiroExigido(const QString &tag);
    // A time hh:nn:ss that must be there.
    QDateTime horaExigida(const QString &tag);
    QString CNPJCPF(const QString &parada = {});
    // The taker code of the group `grupoTag` at `nivel`: its inner toma element's.
    TpcteTomador codigoTomador(int nivel, const QString &grupoTag);
    template <typename E>
    E codigo(E (*conversor)(bool &, const QString &), const QString &tag)
    {
        bool ok = false;
        return conversor(ok, texto(tag));
    }
    template <class G>
    void campos(const dfe::TCamposXML<G> &tabela, G &grupo)
    {
        dfe::rCampos(*m_leitor, tabela, grupo, VersaoCTeToDbl(VersaoDF));
    }
    bool grupo(int nivel, const QString &tag, int item = 1) { return m_leitor->rGrupo(nivel, tag, item); }

    bool v3() const { return VersaoDF >= ve300; }
    bool v4() const { return VersaoDF == ve400; }

    // The reader the field reads go through: Leitor, or one over a part of the document.
    dfe::TLeitor *m_leitor = &Leitor;
};

} // namespace cte
