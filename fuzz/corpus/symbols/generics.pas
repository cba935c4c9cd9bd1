unit U; {$mode delphi}
interface
uses B;
type
  TBox<T> = class Item: T; procedure Put(X: T); end;
  THelp = class helper for TBox<Integer> function Twice: Integer; end;
  TE = (eA, eB);
function F(A: Integer): Integer; overload;
function F(A, B: Integer): Integer; overload;
implementation
{$I a}
procedure TBox<T>.Put(X: T); begin Item := X; end;
function THelp.Twice: Integer; begin Result := Item * 2; end;
function F(A: Integer): Integer; begin Result := F(A, TE.eB); end;
function F(A, B: Integer): Integer; begin case A of 1: Exit(B) else ; end; end;
end.
--
const FromInclude = 1;
