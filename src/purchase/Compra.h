// TfrmCompra's logic ("Compras"): the company's purchases of a period by status tab and search
// column; new, change, view and cancel in the purchase editor; the supplier-note import; and the
// month close: the month's closed purchases' XML in a folder, zipped and mailed to the accountant.
#pragma once

#include "purchase/CadCompra.h"

#include "platform/db/Query.h"

#include <QDate>
#include <QStringList>

#include <functional>

namespace core {
class TDados;
class TDMEstoque;
} // namespace core
namespace net {
class Mail;
}

namespace purchase {

class TfrmCompra {
public:
    TfrmCompra(core::TDados &dados, core::TDMEstoque &estoque);
    ~TfrmCompra();

    static QString Caption() { return QStringLiteral("Compras"); }
    QDate dtInicio, dtFim;
    QString edtLoc;
    int aba = 0; // 0 "Todas", 1 "Aberta", 2 "Fechada", 3 "Cancelada"
    int idx = 0; // 0 "Número", 1 "Dt.Emissão", 2 "Dt.Entrada", 3 "NºNota", 4 "Fornecedor", 5 "Chave", 6 "Total"
    QString vOrdem = QStringLiteral(" ASC");
    QStringList titulos;
    QString lblLocalizar, lblPeriodo, lblTotal, lblEmpresa;
    bool buscaVisivel = true;
    db::Query qryLista;

    // The editor, modally, on a purchase in a mode (new: id -1); the window installs it.
    std::function<void(TfrmCadCompra::Modo, int id)> abreEditor;
    // The supervisor dialog, which sets TDados::vAutorizar when a supervisor approves.
    std::function<void()> aprovaSupervisor;
    // The supplier-note import screen, modally.
    std::function<void()> abreXml;

    void FormShow();
    void TitleClick(int i);
    void Localiza();
    int idAtual();
    void cxNovoClick();
    void cxAlterarClick();
    void cxVisualizarClick();
    void cxCancelarClick();
    // "F5 | Atualizar": the list again, on the same purchase.
    void cxAtualizarClick();
    void cxLerXMLClick();

    // The month-close panel ("Gerar PDF / XML").
    struct FechamentoMes {
        QString EmailContador, Arquivo;
    };
    // "F9 | Fechar Mês": the panel's boxes for the period now chosen.
    FechamentoMes FechaMes();
    // The folder of the period's month, under "Xml_Compra" beside the program ("9_2025").
    QString PastaMes() const;
    // "Gerar": the period's closed purchases' XML written into an emptied month folder, then the
    // zip; false when refused.
    bool BitBtn1Click();
    // "Enviar E-mail": the zip to the accountant.
    void Button1Click(const FechamentoMes &f);
    QStringList Arquivos; // the files the last zip holds
    int Progresso = 0, ProgressoMaximo = 0;
    std::function<void()> Progride;
    net::Mail &Mail();

private:
    bool pagas(int id);
    bool autoriza();
    core::TDados &m_dados;
    core::TDMEstoque &m_estoque;
    std::unique_ptr<net::Mail> m_mail;
};

} // namespace purchase
