// The window of the three XML importers ("Importar Compra em Lote", "Importar XML de NFCe",
// "Importar XML de NFe"): "Caminho", the file list ("Notas"), the error list ("Erros") and the
// buttons, each handing its event to the screen's TImportaLote.
#pragma once

#include "platform/ui/Form.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace core {
class TDados;
}
namespace purchase {
class TImportaLote;
}

namespace purchaseui {

class ImportaLoteForm : public ui::Form {
    Q_OBJECT
public:
    // The object names of the buttons differ between the screens, and so does the one F3 presses
    // (always the one named "btnImportar").
    struct Botoes {
        const char *todos, *individual, *processar;
    };
    static Botoes botoesCompra() { return {"btnImportar", "btnIndividual", "Button1"}; }
    static Botoes botoesNFCe() { return {"btnTodos", "btnImportar", "Button1"}; }
    static Botoes botoesNFe() { return {"btnTodos", "btnImportar", "SpeedButton1"}; }

    ImportaLoteForm(purchase::TImportaLote &logica, const Botoes &botoes, QWidget *parent = nullptr);

    // The three screens, opened modally.
    static void executaCompra(core::TDados &dados, QWidget *pai);
    static void executaNFCe(core::TDados &dados, QWidget *pai);
    static void executaNFe(core::TDados &dados, QWidget *pai);

    QLineEdit *edtNumero;
    QTabWidget *abas;
    QListWidget *memLista, *ListBoxErro;
    QPushButton *btnTodos, *btnIndividual, *btnProcessar;

protected:
    void readState() override;
    void applyState() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    purchase::TImportaLote &m_logica;
};

} // namespace purchaseui
