unit Main;

{ The main window: the contact list with a search box, and the menu. }

interface

uses
  Windows, Messages, SysUtils, Classes, Graphics, Controls, Forms, Dialogs,
  StdCtrls, ComCtrls, Menus, contacts;

type
  TMainForm = class(TForm)
    MainMenu: TMainMenu;
    FileMenu: TMenuItem;
    FileOpenItem: TMenuItem;
    FileSaveItem: TMenuItem;
    FileExportItem: TMenuItem;
    N1: TMenuItem;
    FileExitItem: TMenuItem;
    HelpMenu: TMenuItem;
    HelpAboutItem: TMenuItem;
    SearchEdit: TEdit;
    ContactView: TListView;
    AddButton: TButton;
    EditButton: TButton;
    DeleteButton: TButton;
    OpenDialog: TOpenDialog;
    SaveDialog: TSaveDialog;
    StatusBar: TStatusBar;
    procedure FormCreate(Sender: TObject);
    procedure FormDestroy(Sender: TObject);
    procedure FileOpenItemClick(Sender: TObject);
    procedure FileSaveItemClick(Sender: TObject);
    procedure FileExportItemClick(Sender: TObject);
    procedure FileExitItemClick(Sender: TObject);
    procedure HelpAboutItemClick(Sender: TObject);
    procedure SearchEditChange(Sender: TObject);
    procedure AddButtonClick(Sender: TObject);
    procedure EditButtonClick(Sender: TObject);
    procedure DeleteButtonClick(Sender: TObject);
  private
    FContacts: TContactList;
    FFileName: string;
    procedure FillView;
    function SelectedContact: TContact;
    procedure ShowCount;
  public
    property Contacts: TContactList read FContacts;
  end;

var
  MainForm: TMainForm;

implementation

uses EditDlg, About, ExportReg, Logger;

{$R *.DFM}

procedure TMainForm.FormCreate(Sender: TObject);
begin
  FContacts := TContactList.Create;
  FFileName := ChangeFileExt(Application.ExeName, '.adr');
  if FileExists(FFileName) then
    FContacts.LoadFromFile(FFileName);
  FillView;
  Log('Started with ' + IntToStr(FContacts.Count) + ' contacts');
end;

procedure TMainForm.FormDestroy(Sender: TObject);
begin
  FContacts.Free;
end;

procedure TMainForm.FillView;
var
  I: Integer;
  Contact: TContact;
  Item: TListItem;
begin
  ContactView.Items.BeginUpdate;
  try
    ContactView.Items.Clear;
    for I := 0 to FContacts.Count - 1 do
    begin
      Contact := FContacts[I];
      if Contact.Matches(SearchEdit.Text) then
      begin
        Item := ContactView.Items.Add;
        Item.Caption := Contact.DisplayName;
        Item.SubItems.Add(Contact.Phone);
        Item.SubItems.Add(Contact.Email);
        Item.Data := Contact;
      end;
    end;
  finally
    ContactView.Items.EndUpdate;
  end;
  ShowCount;
end;

function TMainForm.SelectedContact: TContact;
begin
  if ContactView.Selected = nil then
    Result := nil
  else
    Result := TContact(ContactView.Selected.Data);
end;

procedure TMainForm.ShowCount;
begin
  StatusBar.SimpleText := Format('%d of %d contacts shown',
    [ContactView.Items.Count, FContacts.Count]);
end;

procedure TMainForm.FileOpenItemClick(Sender: TObject);
begin
  if OpenDialog.Execute then
  begin
    FFileName := OpenDialog.FileName;
    FContacts.LoadFromFile(FFileName);
    FillView;
  end;
end;

procedure TMainForm.FileSaveItemClick(Sender: TObject);
begin
  FContacts.SaveToFile(FFileName);
end;

procedure TMainForm.FileExportItemClick(Sender: TObject);
var
  Exporter: TContactExporter;
begin
  if ExporterCount = 0 then Exit;
  SaveDialog.Filter := ExporterFilter;
  if SaveDialog.Execute then
  begin
    Exporter := ExporterByIndex(SaveDialog.FilterIndex - 1);
    Exporter.ExportTo(FContacts, SaveDialog.FileName);
    Log('Exported to ' + SaveDialog.FileName);
  end;
end;

procedure TMainForm.FileExitItemClick(Sender: TObject);
begin
  Close;
end;

procedure TMainForm.HelpAboutItemClick(Sender: TObject);
begin
  ShowAboutBox;
end;

procedure TMainForm.SearchEditChange(Sender: TObject);
begin
  FillView;
end;

procedure TMainForm.AddButtonClick(Sender: TObject);
var
  Contact: TContact;
begin
  Contact := TContact.Create;
  if EditContact(Contact, 'New contact') then
  begin
    FContacts.Add(Contact);
    FContacts.Sort;
    FillView;
  end
  else
    Contact.Free;
end;

procedure TMainForm.EditButtonClick(Sender: TObject);
var
  Contact: TContact;
begin
  Contact := SelectedContact;
  if (Contact <> nil) and EditContact(Contact, 'Edit contact') then
  begin
    FContacts.Sort;
    FillView;
  end;
end;

procedure TMainForm.DeleteButtonClick(Sender: TObject);
var
  Contact: TContact;
begin
  Contact := SelectedContact;
  if Contact = nil then Exit;
  if MessageDlg('Delete ' + Contact.DisplayName + '?', mtConfirmation,
    [mbYes, mbNo], 0) = mrYes then
  begin
    FContacts.Remove(Contact);
    FillView;
  end;
end;

end.
