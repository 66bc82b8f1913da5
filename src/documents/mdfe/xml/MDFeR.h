// TMDFeR: reads the XML of one MDF-e, bare or inside mdfeProc, back into a TMDFe: one parse of
// the text, each group's fields read through the writer's field tables, and the record of which
// elements the manifest had, so that it is written back as it was.
#pragma once

#include "documents/dfe/CamposXML.h"
#include "documents/dfe/Leitor.h"
#include "documents/mdfe/model/MDFe.h"

namespace mdfe {

class TMDFeR {
public:
    // The model is filled in place and is not owned; it is not cleared first.
    explicit TMDFeR(TMDFe &mdfe);

    // The caller puts the XML text here before LerXml.
    dfe::TLeitor Leitor;
    TMDFe &MDFe;

    // Reads Leitor.Arquivo into MDFe; true when the whole text was gone through. Throws base::Error
    // with "Não encontrei o atributo: Id" or "...: versao" when infMDFe lacks them, and with a
    // Portuguese text when cMDF or a paper invoice's number is no whole number; what was read
    // before the failure stays in the model.
    bool LerXml();

private:
    // Frame and general groups.
    void lerInfMDFe();
    void lerIde();
    void lerEmit();
    void lerTot();
    void lerLacres();
    void lerAutXML();
    void lerInfAdic();
    void lerInfRespTec();
    void lerSignature();
    void lerInfMDFeSupl();
    void lerProtMDFe();

    // Modals.
    void lerInfModal();
    void lerRodo();
    void lerInfANTT();
    void lerInfPag();
    void lerVeicTracao();
    void lerVeicReboque();
    void lerProp(int nivel, Tprop &prop);
    void lerAereo();
    void lerAquav();
    void lerFerrov();

    // Documents, insurance and product.
    void lerInfDoc();
    void lerInfMunDescarga(TinfMunDescargaCollectionItem &mun);
    void lerInfUnidTransp(int nivel, TinfUnidTranspCTeCollection &unidades);
    void lerPeri(int nivel, TPeriCTeCollection &peri);
    void lerSeg();
    void lerProdPred();
    void lerLocal(const QString &tag, TinfLocal &local);

    // Field reads on the current group; an absent tag gives an empty text, 0 or a null date.
    QString texto(const QString &tag); // entities decoded
    int inteiro(const QString &tag);   // digits only
    Currency moeda(const QString &tag);
    double real(const QString &tag);
    QDate data(const QString &tag);
    // A zoned date-time: the local date and time, its offset kept aside for the writing back.
    QDateTime dataHora(const QString &tag);
    // A whole number taken as text: anything else stops the reading with a message.
    int inteiroEstrito(const QString &tag);
    template <typename E>
    E codigo(E (*conversor)(bool &, const QString &), const QString &tag)
    {
        bool ok = false;
        return conversor(ok, texto(tag));
    }
    template <class G>
    void campos(const dfe::TCamposXML<G> &tabela, G &grupo)
    {
        dfe::rCampos(Leitor, tabela, grupo, m_versao);
    }
    bool grupo(int nivel, const QString &tag, int item = 1);
    // The element `tag` of the group `grupoTag` (at `nivel`) as its own child: the children named
    // `fora` are left out first, so that one of theirs is never taken for the group's own.
    QString textoProprio(int nivel, const QString &grupoTag, int item, const QString &tag, const QString &fora);

    double m_versao = 0;
    bool v3() const { return m_versao >= 3; }
};

} // namespace mdfe
