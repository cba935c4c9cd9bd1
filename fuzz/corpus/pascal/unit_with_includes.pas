unit U;
{$mode objfpc}{$I a}
interface
uses {$IFDEF FPC}SysUtils,{$ELSE}Windows,{$ENDIF} X in '..\x.pas';
{$IF FPC_FULLVERSION >= 30200 and defined(FPC)}
const s = 'it''s'#13;
{$ELSEIF declared(Y)}
{$ENDIF}
implementation
uses (* uses Z *) Z; // uses W
end.
--
{$define A}{$I b}
--
{$I a}
