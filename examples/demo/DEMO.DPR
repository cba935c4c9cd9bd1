program Demo;

uses
  Forms,
  Main in 'Main.pas' {MainForm},
  EditDlg in 'EditDlg.pas' {EditForm},
  About in 'About.pas' {AboutBox},
  Contacts in 'Contacts.pas',
  Storage in 'Storage.pas',
  ExportReg in 'ExportReg.pas',
  CsvExport in 'reports\CsvExport.pas';

{$R *.RES}

begin
  Application.Initialize;
  Application.Title := 'Address Book';
  Application.CreateForm(TMainForm, MainForm);
  Application.Run;
end.
